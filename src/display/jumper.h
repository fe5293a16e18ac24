#pragma once
// The jumper figure and the slope sine table.
#include <array>
#include <cstdint>

namespace hop {

constexpr std::uint8_t kSkisLevel = 0;
constexpr std::uint8_t kSkisOnSlope = 1;

extern std::array<double, 91> SlopeSineTable;

void LoadSineFile();
// visible 0 erases (paints colour 0), anything else draws.
void DrawJumper(std::uint8_t visible, std::uint8_t posture);

}  // namespace hop
