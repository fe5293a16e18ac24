/*
 * Sizes and fills the strip of coach text under the jump picture, scaling its dots with the output
 * width and cutting the overlay's lines into rows of the given width.
 */
#include "host/sdl/coach_strip.h"

#include <algorithm>

#include "core/cp437.h"
#include "pc/overlay.h"
#include "pc/vga/vga.h"

namespace hop {

namespace {

// Each row is a glyph and a little space high.
constexpr int kRowDots = 10;

}  // namespace

// One dot per 960 pixels of width, at least one: an output 1920 wide gives 2, so the strip is (4 ×
// 10 + 4) × 2 = 88 high.
int CoachStripDot(int outW) { return std::max(1, outW / 960); }

int CoachStripHeight(int outW) {
  if (HostOverlay().coach == Overlay::Coach::Off) return 0;
  return (kCoachStripRows * kRowDots + 4) * CoachStripDot(outW);
}

std::vector<std::string> CoachStripRows(int columns) {
  std::vector<std::string> rows;
  if (!Vga().open || columns <= 0) return rows;
  for (const std::string& line : HostOverlay().lines) {
    const std::string text = Utf8ToCp437(line).value_or(line);
    for (std::size_t at = 0; at < text.size() && rows.size() < kCoachStripRows;
         at += static_cast<std::size_t>(columns))
      rows.push_back(text.substr(at, static_cast<std::size_t>(columns)));
  }
  return rows;
}

}  // namespace hop
