#pragma once
// A 320×200 picture of palette indices and the shapes the hill descriptions
// are drawn with. Everything is clipped to the picture.
#include <array>
#include <cstdint>
#include <vector>

namespace hillmaker {

constexpr int kWidth = 320;
constexpr int kHeight = 200;

struct Point {
  double x = 0, y = 0;
};

class Canvas {
 public:
  std::uint8_t At(int x, int y) const;
  bool Inside(int x, int y) const { return x >= 0 && x < kWidth && y >= 0 && y < kHeight; }
  void Plot(int x, int y, std::uint8_t colour);
  // Corners included, in either order.
  void Rect(int x1, int y1, int x2, int y2, std::uint8_t colour);
  // Even-odd fill of the pixels whose centres lie inside.
  void Polygon(const std::vector<Point>& points, std::uint8_t colour);
  // A line painted with a square brush of side `width`, centred on the line.
  void Line(Point a, Point b, int width, std::uint8_t colour);
  // Rows below maxY are left out.
  void Ellipse(double cx, double cy, double rx, double ry, std::uint8_t colour, int maxY = kHeight - 1);

  // Leaves every pixel above row top[x] in column x as it is, until
  // cleared.
  void ClipAbove(const std::array<int, kWidth>& top) { clipTop_ = top; }
  void NoClip() { clipTop_.fill(0); }

  const std::array<std::uint8_t, kWidth * kHeight>& Pixels() const { return pixels_; }
  std::array<std::uint8_t, kWidth * kHeight>& Pixels() { return pixels_; }

 private:
  void Set(int x, int y, std::uint8_t colour) {
    if (y >= clipTop_[static_cast<std::size_t>(x)])
      pixels_[static_cast<std::size_t>(y * kWidth + x)] = colour;
  }

  std::array<std::uint8_t, kWidth * kHeight> pixels_{};
  std::array<int, kWidth> clipTop_{};
};

}  // namespace hillmaker
