#pragma once
// The jumper figure and the slope sine table.
#include <array>
#include <cstdint>
#include <string_view>

namespace hop {

constexpr std::uint8_t kSkisLevel = 0;
constexpr std::uint8_t kSkisOnSlope = 1;

extern std::array<double, 91> SlopeSineTable;

void LoadSineFile();
// Fills SlopeSineTable from the text of a sine file: line i (from 0) holds
// the sine of i degrees times 1000000.
void ParseSineTable(std::string_view bytes);
// visible 0 erases (paints colour 0), anything else draws.
void DrawJumper(std::uint8_t visible, std::uint8_t posture);

}  // namespace hop
