#pragma once
// Where the game puts a hill's jumper on its picture, the K-line it draws
// there and the sky it paints: what a picture must agree with.
#include <array>
#include <cmath>
#include <cstddef>

#include "game/game_data.h"
#include "jump/hill_params.h"

namespace hillmaker {

constexpr int kHills = hop::kHills;  // hills 0 … 14

struct HillPlace {
  int hill = 0;
  int kPoint = 0;  // metres
  double distanceFactor = 1;
  int edgeX = 0;               // the FootPoint's column at the take-off edge (world x 0)
  int inrunY = 0;              // the FootPoint's row on the in-run (world y 0)
  std::array<int, 4> kLine{};  // x1, y1, x2, y2
  int startTextX = 0, startTextY = 0;
  hop::Rgb6 sky;

  explicit HillPlace(int h) : hill(h) {
    const auto i = static_cast<std::size_t>(h);
    const hop::HillParameters& p = hop::HillParams.at(i);
    kPoint = hop::kHillKPoints.at(i);
    distanceFactor = p.DistanceFactor;
    edgeX = 34 + p.OffsetX;
    inrunY = 28 - p.OffsetY;
    kLine = {p.KLine[0], p.KLine[1], p.KLine[2], p.KLine[3]};
    startTextX = p.StartTextX;
    startTextY = p.StartTextY;
    sky = p.SkyColour;
  }
  // The length the game measures with the FootPoint on pixel (x, y).
  int DistanceAt(int x, int y) const {
    const double wx = (x - edgeX) / 3.0, wy = (y - inrunY) / 3.0;
    return hop::RoundToInt(std::sqrt(wx * wx + wy * wy) * 1.5 * distanceFactor);
  }
};

}  // namespace hillmaker
