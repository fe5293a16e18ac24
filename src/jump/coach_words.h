#pragma once
// The coach's words about a jump: one or two lines of UTF-8, in the
// language the player chose.
#include <string>
#include <vector>

namespace hop {

struct CoachReport;

enum class CoachLanguage : unsigned char { Finnish, English };
void SetCoachLanguage(CoachLanguage language);
CoachLanguage GetCoachLanguage();

// The take-off and the body angle on the first line; the landing key and
// what chance did on the second. None for a cancelled jump.
std::vector<std::string> CoachLines(const CoachReport& report);

}  // namespace hop
