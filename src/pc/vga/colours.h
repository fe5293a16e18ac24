#pragma once
// The display's colours: red, green and blue levels as the VGA's DAC holds
// them (6 bits) and as a picture shows them (8 bits), and the sixteen colours
// of the text console, with which the graphics screen's palette starts too.
#include <array>
#include <cstdint>

namespace hop {

struct Rgb6 {
  std::uint8_t r = 0, g = 0, b = 0;  // 0 … 63 each
  bool operator==(const Rgb6&) const = default;
};

struct Rgb8 {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb8&) const = default;
};

// A 6-bit DAC level as an 8-bit level, rounded.
constexpr std::uint8_t Level8(std::uint8_t level6) {
  return static_cast<std::uint8_t>((level6 * 255 + 31) / 63);
}
constexpr Rgb8 ToRgb8(Rgb6 c) { return {Level8(c.r), Level8(c.g), Level8(c.b)}; }

// The console's colours 0 … 15 (Colour in pc/console/console.h): black,
// blue, green, cyan, red, magenta, brown, light grey, and their bright forms.
// clang-format off
constexpr std::array<Rgb6, 16> kConsoleColours{{
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
    {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
    {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
}};
// clang-format on

static_assert(ToRgb8(kConsoleColours[6]) == Rgb8{170, 85, 0} &&
              ToRgb8(kConsoleColours[15]) == Rgb8{255, 255, 255});

}  // namespace hop
