#include "host/sdl/coach_strip.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/cp437.h"
#include "pc/font.h"
#include "pc/overlay.h"
#include "pc/vga/vga.h"

namespace hop {

namespace {

// Up to this many rows of text, each a glyph and a little space high.
constexpr int kRows = 4;
constexpr int kRowDots = 10;

// The glyphs' size: a dot of the font is this many pixels.
int DotSize(int outW) { return std::max(1, outW / 960); }

}  // namespace

int CoachStripHeight(int outW) {
  if (HostOverlay().coach == Overlay::Coach::Off) return 0;
  return (kRows * kRowDots + 4) * DotSize(outW);
}

void DrawCoachStrip(SDL_Renderer* renderer, const SDL_Rect& strip) {
  const Overlay& o = HostOverlay();
  if (o.lines.empty() || !Vga().open || strip.h <= 0) return;
  const int dot = DotSize(strip.w);
  const int columns = std::max(1, (strip.w - 8 * dot) / (8 * dot));
  std::vector<std::string> rows;
  for (const std::string& line : o.lines) {
    const std::string text = Utf8ToCp437(line).value_or(line);
    for (std::size_t at = 0; at < text.size(); at += static_cast<std::size_t>(columns))
      rows.push_back(text.substr(at, static_cast<std::size_t>(columns)));
  }
  std::vector<SDL_Rect> dots;
  const int left = strip.x + 4 * dot;
  for (int r = 0; r < static_cast<int>(rows.size()) && r < kRows; ++r) {
    const int top = strip.y + (2 + r * kRowDots) * dot;
    for (std::size_t c = 0; c < rows[static_cast<std::size_t>(r)].size(); ++c) {
      const auto glyph = static_cast<unsigned char>(rows[static_cast<std::size_t>(r)][c]);
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
          if (kFont8x8[glyph][y] & (0x80 >> x))
            dots.push_back({left + (static_cast<int>(c) * 8 + x) * dot, top + y * dot, dot, dot});
    }
  }
  SDL_SetRenderDrawColor(renderer, 200, 200, 200, 255);
  SDL_RenderFillRects(renderer, dots.data(), static_cast<int>(dots.size()));
}

}  // namespace hop
