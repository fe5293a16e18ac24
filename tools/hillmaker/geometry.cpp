/*
 * GeometryOf copies one hill's entries from the game's tables into a HillGeometry. The .at lookups
 * throw std::out_of_range for a hill number outside the tables. DistanceAt turns a picture point
 * into a jump distance measured from the edge point.
 */
#include "geometry.h"

#include <cmath>

#include "jump/hill_params.h"
#include "shell/game_data.h"

namespace hillmaker {

double HillGeometry::DistanceAt(double x, double y) const {
  // Example: a point 30 right of and 40 below the edge gives 10 and 13.33, a length of 16.67,
  // times 1.5 = 25, times distanceFactor.
  const double wx = (x - edgeX) / 3.0;
  const double wy = (y - inrunY) / 3.0;
  return std::sqrt(wx * wx + wy * wy) * 1.5 * distanceFactor;
}

HillGeometry GeometryOf(int hill) {
  const auto i = static_cast<std::size_t>(hill);
  const hop::HillParameters& p = hop::HillParams.at(i);
  HillGeometry g;
  g.hill = hill;
  g.kPoint = hop::kHillKPoints.at(i);
  g.distanceFactor = p.DistanceFactor;
  g.offsetX = p.OffsetX;
  g.offsetY = p.OffsetY;
  // Where the FootPoint is at world (0, 0).
  g.edgeX = 34 + p.OffsetX;
  // OffsetY moves the inrun the opposite way to OffsetX: offsets 10 and 5 put the point at (44,
  // 23).
  g.inrunY = 28 - p.OffsetY;
  g.kLine = {p.KLine[0], p.KLine[1], p.KLine[2], p.KLine[3]};
  g.startTextX = p.StartTextX;
  g.startTextY = p.StartTextY;
  g.sky = p.SkyColour;
  return g;
}

}  // namespace hillmaker
