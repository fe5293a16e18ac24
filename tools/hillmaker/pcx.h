#pragma once
// The hill pictures' file format: PCX, 320×200, 8 bits, one plane, 320 bytes
// a line, run-length data, then the palette marker and 256 colours.
#include <array>
#include <cstdint>
#include <vector>

#include "canvas.h"
#include "pc/vga/vga.h"

namespace hillmaker {

// Palette entries hold the display's 6-bit levels; the file stores them
// times four. Runs never cross the end of a line, as PCX readers expect.
std::vector<std::uint8_t> EncodePcx(const Canvas& picture, const std::array<hop::Rgb6, 256>& palette);

}  // namespace hillmaker
