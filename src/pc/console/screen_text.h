#pragma once
// The screen as text: what the snapshots write, what the page's test hook
// reads, and what stays behind at the prompt when the program ends.
#include <string>

namespace hop {

struct ScreenText {
  bool graphics = false;  // the graphics screen is open
  std::string text;       // 25 lines of 80 (or 40) characters, UTF-8, each ended by LF
  std::string attr;       // 25 lines of 160 (or 80) lower-case hex digits, each ended by LF
};

// What the screen shows now: the text console, or the graphics screen's
// 40×25 grid of the characters last written into it.
ScreenText CurrentScreenText();

// The text console's non-blank lines (whatever the graphics screen shows),
// UTF-8, trailing blanks trimmed, each ended by LF: what a DOS prompt keeps.
std::string FinalTextScreenLines();

}  // namespace hop
