#pragma once
// PCX pictures of the 320×200 screen: one byte a pixel, run-length encoded,
// with the 256 colours after the pixel data.
#include <cstdint>
#include <span>

namespace hop {

// Decodes a whole PCX file into the frame buffer and its colours into the
// palette. Data that ends early leaves the rest of the picture sky (colour
// 0); a run past the last pixel is cut there; a colour whose three bytes are
// not all in the file keeps the one it had.
void ShowPcxPicture(std::span<const std::uint8_t> file);

}  // namespace hop
