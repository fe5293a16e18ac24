#pragma once
// Pictures for the eye: a hill as the game shows it (its sky colour and
// K-line in place), enlarged, and a contact sheet of all fifteen.
#include <array>
#include <filesystem>
#include <vector>

#include "canvas.h"
#include "pc/vga/vga.h"

namespace hillmaker {

struct Rgb8Image {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
};

// The screen as the player sees it: each pixel's palette colour.
Rgb8Image Screenshot(const std::array<std::uint8_t, kWidth * kHeight>& pixels,
                     const std::array<hop::Rgb6, 256>& palette, int scale);

// Pictures side by side, `columns` to a row, with a gap between them.
Rgb8Image ContactSheet(const std::vector<Rgb8Image>& pictures, int columns);

bool WritePng(const std::filesystem::path& file, const Rgb8Image& image);

}  // namespace hillmaker
