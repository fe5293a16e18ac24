#include "pc/primitives.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "pc/vga/vga.h"

namespace hop {

namespace {

// sin and cos of a whole number of degrees 0 … 90, by their power series
// (the angle is at most π/2, so thirty terms are far more than enough).
constexpr double kPi = 3.14159265358979323846;

constexpr double SeriesSin(double x) {
  double term = x, sum = x;
  for (int k = 1; k < 30; ++k) {
    term *= -x * x / ((2 * k) * (2 * k + 1));
    sum += term;
  }
  return sum;
}

// sin(i°) × 10000 rounded to the nearest whole number, for any whole i ≥ 0.
constexpr std::int16_t SinTimes10000(int degrees) {
  degrees %= 360;
  const int quadrant = degrees / 90;
  int within = degrees % 90;
  if (quadrant == 1 || quadrant == 3) within = 90 - within;  // sin(180 − a) = sin a
  const double v = SeriesSin(within * kPi / 180) * 10000 + 0.5;
  const auto rounded = static_cast<std::int16_t>(v);
  return quadrant < 2 ? rounded : static_cast<std::int16_t>(-rounded);  // sin(180 + a) = −sin a
}

constexpr std::array<std::int16_t, 360> MakeSinTable() {
  std::array<std::int16_t, 360> t{};
  for (int i = 0; i < 360; ++i) t[static_cast<std::size_t>(i)] = SinTimes10000(i);
  return t;
}

constexpr std::array<std::int16_t, 360> MakeCosTable() {
  std::array<std::int16_t, 360> t{};
  for (int i = 0; i < 360; ++i)
    t[static_cast<std::size_t>(i)] = SinTimes10000(i + 90);  // cos a = sin(a + 90)
  return t;
}

// Paints the Brush of side `thickness` with its top-left corner at (x, y);
// the part off the screen is not painted.
void PaintBrush(long long x, long long y, int thickness, std::uint8_t colour) {
  const long long left = std::max(x, 0LL);
  const long long right = std::min(x + thickness - 1, static_cast<long long>(kScreenWidth - 1));
  const long long top = std::max(y, 0LL);
  const long long bottom = std::min(y + thickness - 1, static_cast<long long>(kScreenHeight - 1));
  if (left > right) return;
  std::uint8_t* fb = FrameBuffer();
  for (long long row = top; row <= bottom; ++row)
    std::memset(fb + row * kScreenWidth + left, colour, static_cast<std::size_t>(right - left + 1));
}

}  // namespace

constinit const std::array<std::int16_t, 360> CosTable = MakeCosTable();
constinit const std::array<std::int16_t, 360> SinTable = MakeSinTable();

static_assert(MakeCosTable()[0] == 10000 && MakeSinTable()[0] == 0);
static_assert(MakeCosTable()[1] == 9998 && MakeSinTable()[1] == 175);
static_assert(MakeCosTable()[90] == 0 && MakeSinTable()[90] == 10000);
static_assert(MakeCosTable()[180] == -10000 && MakeSinTable()[270] == -10000);

void PlotPixel(int x, int y, std::uint8_t colour) {
  if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) return;
  FrameBuffer()[y * kScreenWidth + x] = colour;
}

// The right and bottom edges are cut to the screen; the callers keep the
// smaller corner on it (any part above or left of the screen is not painted).
void FillBox(int x1, int y1, int x2, int y2, std::uint8_t colour) {
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, kScreenWidth - 1);
  y2 = std::min(y2, kScreenHeight - 1);
  if (x1 > x2) return;
  std::uint8_t* fb = FrameBuffer();
  for (int y = y1; y <= y2; ++y)
    std::memset(fb + y * kScreenWidth + x1, colour, static_cast<std::size_t>(x2 - x1 + 1));
}

void DrawLine(int ix1, int iy1, int ix2, int iy2, int thickness, std::uint8_t colour) {
  // Wide integers: the clipping multiplies coordinates together.
  long long x1 = ix1, y1 = iy1, x2 = ix2, y2 = iy2;
  if (x2 < x1) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  // Wholly beyond one edge (a line lying on column 0 or row 0 counts).
  if ((x1 >= kScreenWidth && x2 >= kScreenWidth) || (y1 >= kScreenHeight && y2 >= kScreenHeight) ||
      (x1 <= 0 && x2 <= 0) || (y1 <= 0 && y2 <= 0))
    return;
  // The right end is moved back to column 319 along the line.
  if (x2 >= kScreenWidth) {
    const long long d = ((kScreenWidth - 1 - x1) * std::llabs(y1 - y2)) / (x2 - x1);
    x2 = kScreenWidth - 1;
    y2 = y1 >= y2 ? y1 - d : y1 + d;
  }
  // The right-edge cut can leave what remains wholly below the screen.
  if (y1 >= kScreenHeight && y2 >= kScreenHeight) return;
  // The lower end is moved up to row 199 along the line.
  if (y1 >= kScreenHeight || y2 >= kScreenHeight) {
    if (y1 <= y2) {
      const long long d = ((x2 - x1) * (kScreenHeight - 1 - y1)) / (y2 - y1);
      x2 = x1 + d;
      y2 = kScreenHeight - 1;
    } else {
      const long long d = ((x2 - x1) * (kScreenHeight - 1 - y2)) / (y1 - y2);
      x1 = x2 - d;
      y1 = kScreenHeight - 1;
    }
  }
  // The left and top edges are not cut: the points off the screen are
  // walked but not painted.
  const long long dx = x2 - x1;
  const long long dy = std::llabs(y2 - y1);
  const long long ystep = y2 >= y1 ? 1 : -1;
  long long x = x1, y = y1;
  if (dx == 0) {
    for (long long i = 0; i <= dy; ++i, y += ystep) PaintBrush(x, y, thickness, colour);
  } else if (dy == 0) {
    // A level line leaves out its right end.
    for (; x < x2; ++x) PaintBrush(x, y, thickness, colour);
  } else if (dx > dy) {
    long long e = 2 * dy - dx;
    for (long long i = 0; i <= dx; ++i) {
      PaintBrush(x, y, thickness, colour);
      ++x;
      if (e < 0) {
        e += 2 * dy;
      } else {
        e += 2 * dy - 2 * dx;
        y += ystep;
      }
    }
  } else {
    long long e = 2 * dx - dy;
    for (long long i = 0; i <= dy; ++i) {
      PaintBrush(x, y, thickness, colour);
      y += ystep;
      if (e < 0) {
        e += 2 * dx;
      } else {
        e += 2 * dx - 2 * dy;
        ++x;
      }
    }
  }
}

// Angles turn clockwise on the screen, since y grows downward: 0 points
// right, 90 down, 180 left, 270 up.
void DrawRay(int x, int y, int length, int angle, int thickness, std::uint8_t colour) {
  angle %= 360;
  if (angle < 0) angle += 360;
  const auto i = static_cast<std::size_t>(angle);
  const long long x2 = x + (static_cast<long long>(CosTable[i]) * length) / 10000;
  const long long y2 = y + (static_cast<long long>(SinTable[i]) * length) / 10000;
  const auto clampInt = [](long long v) {
    return static_cast<int>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
  };
  DrawLine(x, y, clampInt(x2), clampInt(y2), thickness, colour);
}

}  // namespace hop
