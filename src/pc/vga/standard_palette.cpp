// The palette the VGA's 320×200, 256-colour mode starts with: the 16 colours
// of the text console, 16 greys, nine rings of 24 hues, and 8 blacks.
#include <array>

#include "pc/vga/vga.h"

namespace hop {

namespace {

constexpr Rgb6 Level(int r, int g, int b) {
  return Rgb6{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)};
}

// Entries 16 … 31: black to white.
constexpr std::array<int, 16> kGreys{0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};

// Each hue ring walks blue → magenta → red → yellow → green → cyan → blue
// in 24 steps, four between neighbouring corners. A ring is drawn with five
// levels of one brightness and saturation: the lowest where a channel is
// off, the highest where it is fully on. Nine rings: bright, medium and dark,
// each strongly, half and weakly saturated.
constexpr std::array<std::array<int, 5>, 9> kRingLevels{{
    {0, 16, 31, 47, 63},
    {31, 39, 47, 55, 63},
    {45, 49, 54, 58, 63},
    {0, 7, 14, 21, 28},
    {14, 17, 21, 24, 28},
    {20, 22, 24, 26, 28},
    {0, 4, 8, 12, 16},
    {8, 10, 12, 14, 16},
    {11, 12, 13, 15, 16},
}};

// The ring's six corners as level numbers 0 (off) … 4 (on) of red, green, blue.
constexpr std::array<std::array<int, 3>, 6> kRingCorners{{
    {0, 0, 4},  // blue
    {4, 0, 4},  // magenta
    {4, 0, 0},  // red
    {4, 4, 0},  // yellow
    {0, 4, 0},  // green
    {0, 4, 4},  // cyan
}};

constexpr std::array<Rgb6, 256> MakeStandardPalette() {
  std::array<Rgb6, 256> p{};
  std::size_t i = 0;
  for (const Rgb6& c : kConsoleColours) p[i++] = c;  // entries 0 … 15
  for (int g : kGreys) p[i++] = Level(g, g, g);
  for (const auto& levels : kRingLevels) {
    for (int corner = 0; corner < 6; ++corner) {
      const auto& from = kRingCorners[static_cast<std::size_t>(corner)];
      const auto& to = kRingCorners[static_cast<std::size_t>((corner + 1) % 6)];
      for (int step = 0; step < 4; ++step) {
        // Between two corners exactly one channel moves, one level a step.
        std::array<int, 3> rgb{};
        for (std::size_t ch = 0; ch < 3; ++ch)
          rgb[ch] = levels[static_cast<std::size_t>(from[ch] + (to[ch] - from[ch]) * step / 4)];
        p[i++] = Level(rgb[0], rgb[1], rgb[2]);
      }
    }
  }
  // Entries 248 … 255 stay black.
  return p;
}

constexpr std::array<Rgb6, 256> kStandardPalette = MakeStandardPalette();

static_assert(kStandardPalette[32] == Level(0, 0, 63) && kStandardPalette[40] == Level(63, 0, 0));
static_assert(kStandardPalette[55] == Level(0, 16, 63) && kStandardPalette[247] == Level(11, 12, 16));

}  // namespace

const std::array<Rgb6, 256>& StandardVgaPalette() { return kStandardPalette; }

}  // namespace hop
