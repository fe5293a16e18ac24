#include "app/coach_gauge.h"

#include <algorithm>
#include <array>

namespace hop {

namespace {

using Rgb = std::array<std::uint8_t, 3>;

// Where the bar lies on the graphics screen: across the top, over the sky
// that the in-run leaves free.
constexpr int kLeft = 60, kRight = 260, kTop = 4, kHeight = 6;

void Fill(RenderedImage& p, int x1, int x2, int y1, int y2, Rgb colour) {
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, p.width);
  y2 = std::min(y2, p.height);
  for (int y = y1; y < y2; ++y)
    for (int x = x1; x < x2; ++x)
      std::copy(colour.begin(), colour.end(), p.rgb.begin() + (static_cast<std::ptrdiff_t>(y) * p.width + x) * 3);
}

}  // namespace

void PaintCoachGauge(RenderedImage& picture, const Overlay& o) {
  if (!o.gauge || o.edge <= 0 || picture.width != 320 || picture.height != 200) return;
  // Frame f of the in-run begins at this column; the edge is the bar's end.
  const auto column = [&](int f) { return kLeft + (kRight - kLeft) * std::clamp(f, 0, o.edge) / o.edge; };
  const int bottom = kTop + kHeight;
  Fill(picture, kLeft - 1, kRight + 1, kTop - 1, bottom + 1, {255, 255, 255});
  Fill(picture, kLeft, column(o.opens), kTop, bottom, {40, 40, 40});
  Fill(picture, column(o.opens), kRight, kTop, bottom, {100, 100, 100});
  Fill(picture, column(o.first), std::max(column(o.last + 1), column(o.first) + 1), kTop, bottom, {0, 170, 0});
  Fill(picture, column(o.best), std::max(column(o.best + 1), column(o.best) + 1), kTop, bottom, {255, 255, 255});
  const int now = column(o.frame);
  Fill(picture, now - 1, now + 2, kTop - 3, bottom + 3, {255, 255, 0});
}

}  // namespace hop
