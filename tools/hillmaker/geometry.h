#pragma once
// What a hill picture must agree with: where the game puts the jumper's world
// on it, the K-line it draws, the sky it paints, and where its texts go.
#include <array>

#include "display/vga/vga.h"

namespace hillmaker {

constexpr int kHills = 15;  // hills 0 … 14

struct HillGeometry {
  int hill = 0;
  int kPoint = 0;             // metres
  double distanceFactor = 1;  // a world unit is 1.5 × this many metres
  int offsetX = 0, offsetY = 0;
  int edgeX = 0;   // the take-off edge's column: the FootPoint's x at world x = 0
  int inrunY = 0;  // the in-run's row: the FootPoint's y at world y = 0
  std::array<int, 4> kLine{};  // x1, y1, x2, y2
  int startTextX = 0, startTextY = 0;
  hop::Rgb6 sky;

  // The jump length the game measures with the ski tail's FootPoint on
  // pixel (x, y).
  double DistanceAt(double x, double y) const;
};

HillGeometry GeometryOf(int hill);

}  // namespace hillmaker
