#pragma once
// The coach's words about a jump: one or two lines of UTF-8, in the game's
// language (--lang).
#include <string>
#include <vector>

namespace hop {

struct CoachReport;

// The take-off and the body angle on the first line; the landing key and
// what chance did on the second. None for a cancelled jump.
std::vector<std::string> CoachLines(const CoachReport& report);

}  // namespace hop
