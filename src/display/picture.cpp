#include "display/picture.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>

#include "core/cp437.h"
#include "core/exit.h"
#include "core/files.h"
#include "cup/cup_state.h"
#include "display/console/console.h"
#include "display/graphics.h"
#include "display/vga/vga.h"
#include "shell/game_data.h"

namespace hop {

namespace {

// A PCX picture of 320×200 pixels, one byte each, run-length encoded, with
// its 256 colours after the pixel data.
constexpr std::size_t kHeaderSize = 128;
constexpr std::size_t kPixels = kScreenWidth * kScreenHeight;
constexpr std::uint8_t kRunFlag = 192;  // the two top bits: a run of (byte − 192)

std::string TwoDigits(int hillIndex) {
  std::string n = std::to_string(hillIndex);
  return n.size() == 1 ? "0" + n : n;
}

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

[[noreturn]] void StopWithoutPicture() { ExitProgram(0, ExitKind::Error); }

}  // namespace

std::string PictureFileName(int hillIndex) { return "screen" + TwoDigits(hillIndex) + ".pcx"; }

void DecodeHillPicture(std::span<const std::uint8_t> file) {
  const std::size_t afterPixels = DecodePixels(file);
  LoadPalette(file, afterPixels);
}

void LoadHillPicture() {
  const std::filesystem::path path = GameFile(PictureFileName(HillIndex));
  // The whole file must fit the picture buffer; hill pictures are smaller.
  const FileRead file = ReadRegularFile(path, kPictureBufferSize, /*cutAtLimit=*/false);
  if (file.result == FileRead::Result::Missing) {
    CloseGraphics();
    WriteLine("Error #645B: Tiedostoa SCREEN" + TwoDigits(HillIndex) + std::string(".PCX ei löytynyt!"_cp));
    WriteLine("Minnes helvettiin se on hukkunut, HÄH?"_cp);
    StopWithoutPicture();
  }
  if (file.result == FileRead::Result::TooLarge) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    CloseGraphics();
    WriteLine("Error #645B: " + path.string() + " is " + (ec ? std::string("more than ") : std::string()) +
              std::to_string(ec ? kPictureBufferSize : size) + " bytes; a hill picture holds at most " +
              std::to_string(kPictureBufferSize) + ".");
    StopWithoutPicture();
  }
  if (file.result != FileRead::Result::Ok)
    RunTimeError(100, "cannot read " + path.string() + ": " + std::generic_category().message(file.error));
  if (PictureBuffer.size() < kPictureBufferSize) PictureBuffer.assign(kPictureBufferSize, 0);
  std::copy(file.bytes.begin(), file.bytes.end(), PictureBuffer.begin());
  DecodeHillPicture(std::span<const std::uint8_t>(PictureBuffer.data(), file.bytes.size()));
}

}  // namespace hop
