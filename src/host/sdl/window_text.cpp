// What the window writes around and over the picture in its own 8×8 font:
// the F12 notice, the coach's words and the key strip.
#include <SDL.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "host/sdl/coach_strip.h"
#include "host/sdl/strip_pad.h"
#include "host/sdl/window_video.h"
#include "pc/font.h"

namespace hop {

// The key strip's band: two lines of 8×8 characters with a margin, in dots
// as large as the window allows (two output dots a dot at 768 high).
int StripBand(int outH) { return 24 * std::max(1, outH / 384); }
// The window's height with the band added to `height`.
int HeightWithStrip(int height) {
  for (int k = 16; k >= 1; --k)
    if (height + 24 * k - StripBand(height + 24 * k) == height) return height + 24 * k;
  return height + StripBand(height);
}

void WindowVideo::SetNotice(std::string text) {
  notice_ = std::move(text);
  Redraw();
}

void WindowVideo::ClearNotice() {
  if (notice_.empty()) return;
  notice_.clear();
  Redraw();
}

// White 8×8 characters on dark blue across the top of the picture, each dot
// as large as the picture's own dots are at least.
void WindowVideo::DrawNotice(const SDL_Rect& area) {
  if (notice_.empty() || area.w <= 0) return;
  const int dot = std::max(1, area.h / 300);
  const int width = std::min<int>(area.w, (static_cast<int>(notice_.size()) * 8 + 8) * dot);
  const SDL_Rect box{area.x, area.y, width, 12 * dot};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 128, 255);
  SDL_RenderFillRect(renderer_, &box);
  DrawTextLine(notice_, area.x + 4 * dot, area.y + 2 * dot, area.x + width, dot);
}

// The coach's words, in the room kept for them under the picture.
void WindowVideo::DrawCoachWords(const SDL_Rect& area, int outW, int outH) {
  const int dot = CoachStripDot(outW);
  const int top = area.y + area.h;
  const int bottom = outH - (stripShown_ ? StripBand(outH) : 0);
  if (bottom <= top) return;
  const std::vector<std::string> rows = CoachStripRows((outW - 8 * dot) / (8 * dot));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int y = top + (2 + 10 * static_cast<int>(i)) * dot;
    if (y + 8 * dot > bottom) break;
    DrawTextLine(rows[i], 4 * dot, y, outW, dot);
  }
}

// The strip: dark grey across the band at the foot of the window, the
// screen's description above its keys.
void WindowVideo::DrawStrip(int outW, int outH) {
  if (!stripShown_) return;
  const int band = StripBand(outH);
  const int dot = band / 24;
  const SDL_Rect box{0, outH - band, outW, band};
  SDL_SetRenderDrawColor(renderer_, 48, 48, 48, 255);
  SDL_RenderFillRect(renderer_, &box);
  const std::vector<std::string> rows = StripRows(stripLines_, static_cast<std::size_t>(std::max(1, outW / 8 - 1)));
  for (std::size_t i = 0; i < rows.size() && i < 2; ++i) {
    // A row too long for the window at the band's size is written smaller
    // (down to single dots), in the middle of its row.
    const int length = static_cast<int>(rows[i].size());
    int small = dot;
    while (small > 1 && (length + 1) * 8 * small > outW) --small;
    const int top = box.y + (3 + 10 * static_cast<int>(i)) * dot + 4 * (dot - small);
    DrawTextLine(rows[i], 4 * small, top, outW, small);
  }
}

void WindowVideo::DrawTextLine(std::string_view text, int x, int y, int right, int dot) {
  std::vector<SDL_Rect> dots;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int x0 = x + 8 * dot * static_cast<int>(i);
    if (x0 + 8 * dot > right) break;
    const auto ch = static_cast<std::uint8_t>(text[i]);
    for (int gy = 0; gy < 8; ++gy)
      for (int gx = 0; gx < 8; ++gx)
        if (kFont8x8[ch][gy] & (0x80 >> gx)) dots.push_back({x0 + gx * dot, y + gy * dot, dot, dot});
  }
  SDL_SetRenderDrawColor(renderer_, 255, 255, 255, 255);
  SDL_RenderFillRects(renderer_, dots.data(), static_cast<int>(dots.size()));
}

}  // namespace hop
