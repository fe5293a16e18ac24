#pragma once
// The slope sine table: sini.txt in the game directory, 91 lines of sines of
// 0 … 90 degrees times a million. The jumper's skis lean by it on the slope.
#include <array>
#include <string_view>

namespace hop {

extern std::array<double, 91> SlopeSineTable;

// Reads sini.txt into SlopeSineTable; a missing file ends the program with
// its own message.
void LoadSineFile();
// Fills SlopeSineTable from the text of a sine file.
void ParseSineTable(std::string_view bytes);

}  // namespace hop
