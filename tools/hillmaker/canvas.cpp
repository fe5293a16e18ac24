/*
 * Draws into a fixed 320×200 array of palette indices. Every shape writes through Set, which skips
 * pixels above the column's clipTop_ row. Rect and Polygon clamp their loops to the picture,
 * Ellipse goes through Plot's Inside check, and Line stamps a Rect at each step. At reads 0
 * outside the picture.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>

namespace hillmaker {

std::uint8_t Canvas::At(int x, int y) const { return Inside(x, y) ? pixels_[y * kWidth + x] : 0; }

void Canvas::Plot(int x, int y, std::uint8_t colour) {
  if (Inside(x, y)) Set(x, y, colour);
}

void Canvas::Rect(int x1, int y1, int x2, int y2, std::uint8_t colour) {
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  for (int y = std::max(y1, 0); y <= std::min(y2, kHeight - 1); ++y)
    for (int x = std::max(x1, 0); x <= std::min(x2, kWidth - 1); ++x) Set(x, y, colour);
}

void Canvas::Polygon(const std::vector<Point>& points, std::uint8_t colour) {
  if (points.size() < 3) return;
  std::vector<double> crossings;
  // Scanline fill: each row is sampled at its pixel centres, y + 0.5.
  for (int y = 0; y < kHeight; ++y) {
    const double cy = y + 0.5;
    crossings.clear();
    for (std::size_t i = 0; i < points.size(); ++i) {
      const Point a = points[i];
      const Point b = points[(i + 1) % points.size()];
      // An edge counts only when its ends lie on opposite sides of the sample line. Horizontal
      // edges are skipped this way, and a shared vertex counts once.
      if ((a.y <= cy) == (b.y <= cy)) continue;
      crossings.push_back(a.x + (cy - a.y) * (b.x - a.x) / (b.y - a.y));
    }
    std::sort(crossings.begin(), crossings.end());
    // Crossings are paired in sorted order, giving the even-odd rule. Example: crossings 10.2 and
    // 20.7 give from = ceil(9.7) = 10 and to = floor(20.2) = 20, so pixels 10 to 20 are filled,
    // whose centres 10.5 to 20.5 lie inside.
    for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
      // Pixels whose centre x + 0.5 lies between the two crossings.
      const int from = static_cast<int>(std::ceil(crossings[i] - 0.5));
      const int to = static_cast<int>(std::floor(crossings[i + 1] - 0.5));
      for (int x = std::max(from, 0); x <= std::min(to, kWidth - 1); ++x) Set(x, y, colour);
    }
  }
}

void Canvas::Line(Point a, Point b, int width, std::uint8_t colour) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  // The step count is the longer axis length rounded up, with at least 1, so successive stamps are
  // at most one pixel apart.
  const int steps = std::max(1, static_cast<int>(std::ceil(std::max(std::abs(dx), std::abs(dy)))));
  // Width 3 gives lo -1 and a square from x-1 to x+1. Width 4 also gives lo -1, so the extra pixel
  // falls to the right and below.
  const int lo = -(width - 1) / 2;
  for (int i = 0; i <= steps; ++i) {
    const int x = static_cast<int>(std::lround(a.x + dx * i / steps));
    const int y = static_cast<int>(std::lround(a.y + dy * i / steps));
    Rect(x + lo, y + lo, x + lo + width - 1, y + lo + width - 1, colour);
  }
}

void Canvas::Ellipse(double cx, double cy, double rx, double ry, std::uint8_t colour, int maxY) {
  if (rx <= 0 || ry <= 0) return;
  for (int y = static_cast<int>(std::floor(cy - ry));
       y <= std::min(maxY, static_cast<int>(std::ceil(cy + ry))); ++y) {
    // v is the row centre's distance from cy as a fraction of ry. Rows with |v| > 1 lie outside
    // the ellipse.
    const double v = (y + 0.5 - cy) / ry;
    if (v * v > 1) continue;
    const double half = rx * std::sqrt(1 - v * v);
    // Same centre rule as Polygon: a pixel is filled when x + 0.5 lies within half of cx.
    const int from = static_cast<int>(std::ceil(cx - half - 0.5));
    const int to = static_cast<int>(std::floor(cx + half - 0.5));
    for (int x = from; x <= to; ++x) Plot(x, y, colour);
  }
}

}  // namespace hillmaker
