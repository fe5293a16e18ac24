#include "geometry.h"

#include <cmath>

namespace hillmaker {

namespace {

// TEMPORARY: the rows of the game's hill table this tool needs, until the
// jump's own table is on main; then GeometryOf reads that one.
struct Row {
  int k, ox, oy;
  double f;
  int sx, sy;
  std::array<int, 4> kl;
  hop::Rgb6 sky;
};
constexpr std::array<Row, kHills> kRows = {{
    {121, 0, 0, 1.0, 112, 32, {233, 174, 229, 177}, {4, 4, 38}},
    {90, 8, 0, 1.0, 72, 24, {187, 139, 184, 142}, {4, 4, 18}},
    {181, 0, 12, 1.3, 112, 16, {271, 166, 267, 169}, {4, 4, 23}},
    {145, 6, 4, 1.2, 112, 24, {246, 155, 243, 158}, {4, 14, 23}},
    {130, 19, 9, 1.18, 96, 16, {235, 152, 232, 155}, {15, 0, 15}},
    {165, 0, -7, 1.3, 88, 32, {265, 152, 261, 155}, {4, 4, 23}},
    {78, 13, -29, 0.95, 72, 24, {191, 142, 188, 145}, {4, 4, 18}},
    {110, -8, -9, 1.02, 112, 32, {213, 154, 210, 157}, {18, 0, 18}},
    {125, -1, -3, 1.12, 64, 24, {224, 154, 221, 157}, {1, 0, 1}},
    {70, 17, -21, 0.95, 48, 32, {167, 145, 164, 148}, {0, 20, 10}},
    {176, 18, 8, 1.38, 112, 16, {268, 160, 264, 163}, {20, 20, 20}},
    {101, 10, -2, 0.975, 112, 32, {213, 154, 210, 157}, {23, 0, 10}},
    {86, 13, -6, 0.938, 96, 32, {207, 132, 204, 135}, {10, 5, 25}},
    {136, -1, -1, 1.16, 64, 24, {235, 151, 231, 154}, {22, 14, 6}},
    {150, 26, 7, 1.32, 104, 24, {247, 152, 244, 155}, {4, 4, 23}},
}};

}  // namespace

double HillGeometry::DistanceAt(double x, double y) const {
  const double wx = (x - edgeX) / 3.0;
  const double wy = (y - inrunY) / 3.0;
  return std::sqrt(wx * wx + wy * wy) * 1.5 * distanceFactor;
}

HillGeometry GeometryOf(int hill) {
  const Row& r = kRows.at(static_cast<std::size_t>(hill));
  HillGeometry g;
  g.hill = hill;
  g.kPoint = r.k;
  g.distanceFactor = r.f;
  g.offsetX = r.ox;
  g.offsetY = r.oy;
  g.edgeX = 34 + r.ox;
  g.inrunY = 28 - r.oy;
  g.kLine = r.kl;
  g.startTextX = r.sx;
  g.startTextY = r.sy;
  g.sky = r.sky;
  return g;
}

}  // namespace hillmaker
