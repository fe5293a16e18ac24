#pragma once
// The coach's words in the window (pc/overlay.h): one or two lines in a
// strip under the picture of the jump screen, never in the emulated screen.
#include <string>
#include <vector>

namespace hop {

// The rows of text the strip holds.
inline constexpr int kCoachStripRows = 4;

// The height the window keeps free under the picture for the words, in an
// output of that width: none while the coach is off.
int CoachStripHeight(int outW);
// The size of a dot of the words' 8×8 font there.
int CoachStripDot(int outW);

// The words as rows of code page 437 text at most `columns` long (a line
// too long goes on in the next row), while the jump screen is open.
std::vector<std::string> CoachStripRows(int columns);

}  // namespace hop
