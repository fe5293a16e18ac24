#pragma once
// The order of a replay's lines. A replay is read by people and verified by
// machines, so every line that decides the play stands where it is looked
// for: the header (format, version, date, seed, testing aid, the starting
// save file, the data digests) once each, before the first key; the claims
// after it; the claim of how the session ended last, once.
#include <optional>
#include <string>
#include <string_view>

namespace hop {

// What is wrong with the order of `text`'s lines, one line naming the
// offending one; none when nothing is.
std::optional<std::string> CheckReplayLines(std::string_view text);

}  // namespace hop
