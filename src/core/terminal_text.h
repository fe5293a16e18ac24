#pragma once
// Text from outside (a replay's lines, a name typed in a recorded session, a
// path) printed on a terminal: what could move the cursor, clear the screen,
// change the window's title or turn the line's direction is shown as an
// escape instead, so the message stays one line that says what it says.
#include <string>
#include <string_view>

namespace hop {

// `utf8` with every C0 and C1 control, DEL, byte that is not UTF-8, and
// bidirectional control shown as \xNN (a byte) or \u{NNNN} (a character).
std::string TerminalSafe(std::string_view utf8);

}  // namespace hop
