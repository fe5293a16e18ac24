#pragma once
// The code page 437 glyphs of the text console (8×16 cells) and of the
// graphics screen's character drawing (8×8 cells). One byte per glyph row,
// the leftmost pixel in the top bit. Made at build time from the console font.
#include <cstdint>

namespace hop {

extern const std::uint8_t kFont8x16[256][16];
extern const std::uint8_t kFont8x8[256][8];

}  // namespace hop
