#include "pc/pcx.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "pc/vga/vga.h"

namespace hop {

namespace {

// A PCX picture of 320×200 pixels, one byte each, run-length encoded, with
// its 256 colours after the pixel data.
constexpr std::size_t kHeaderSize = 128;
constexpr std::size_t kPixels = kScreenWidth * kScreenHeight;
constexpr std::uint8_t kRunFlag = 192;  // the two top bits: a run of (byte − 192)

// Decodes the pixel data straight into the frame buffer and returns the
// position just after it. Data that ends early leaves the rest of the
// picture sky (colour 0); a run past the last pixel is cut there.
std::size_t DecodePixels(std::span<const std::uint8_t> file) {
  std::uint8_t* fb = FrameBuffer();
  std::size_t p = kHeaderSize;
  std::size_t n = 0;
  while (n < kPixels && p < file.size()) {
    const std::uint8_t b = file[p++];
    if (b >= kRunFlag) {
      if (p >= file.size()) break;  // a run without its value byte
      const std::uint8_t v = file[p++];
      const std::size_t count = std::min<std::size_t>(b - kRunFlag, kPixels - n);
      std::fill_n(fb + n, count, v);
      n += count;
    } else {
      fb[n++] = b;
    }
  }
  std::fill(fb + n, fb + kPixels, std::uint8_t{0});
  return p;
}

// The colours after the marker byte, 8-bit levels cut to the display's six
// bits. An entry whose three bytes are not all in the file keeps the colour
// it had (on a freshly opened screen, the standard palette's).
void LoadPalette(std::span<const std::uint8_t> file, std::size_t p) {
  std::array<Rgb6, 256> colours = Vga().palette;
  p += 1;  // the palette marker, not examined
  for (std::size_t i = 0; i < colours.size() && p + 3 * i + 2 < file.size(); ++i) {
    const std::size_t at = p + 3 * i;
    colours[i] = Rgb6{static_cast<std::uint8_t>(file[at] / 4), static_cast<std::uint8_t>(file[at + 1] / 4),
                      static_cast<std::uint8_t>(file[at + 2] / 4)};
  }
  SetPaletteEntries(0, colours);
}

}  // namespace

void ShowPcxPicture(std::span<const std::uint8_t> file) {
  const std::size_t afterPixels = DecodePixels(file);
  LoadPalette(file, afterPixels);
}

}  // namespace hop
