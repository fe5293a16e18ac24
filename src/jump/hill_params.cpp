/*
 * Turns the jumper's world position into screen pixels and puts the chosen hill into force. Scaled
 * multiplies PosX and PosY by ScreenScale and rounds each, and Offset adds a fixed shift and the
 * hill's offsets, so each of the three screen points is the same position shifted.
 */
#include "jump/hill_params.h"

#include <algorithm>
#include <cmath>

#include "core/det_math.h"
#include "game/cup_state.h"
#include "game/jump_state.h"
#include "pc/graphics.h"

namespace hop {

namespace {

// The world position of the jumper as pixels, before the fixed offsets.
ScreenPoint Scaled() {
  return {RoundToInt(Jump.ScreenScale * Jump.PosX), RoundToInt(Jump.ScreenScale * Jump.PosY)};
}

ScreenPoint Offset(int dx, int dy) {
  const ScreenPoint p = Scaled();
  // OffsetY is subtracted; for example, ScreenScale 3, PosX 10, PosY 2, OffsetX 8 and OffsetY 0
  // give Scaled (30, 6) and FootPoint (72, 34).
  return {p.x + dx + Jump.OffsetX, p.y + dy - Jump.OffsetY};
}

}  // namespace

int RoundToInt(double value) {
  // Far beyond any screen; keeps the conversion defined whatever the value.
  constexpr double kLimit = 1e9;
  return static_cast<int>(std::lround(std::clamp(value, -kLimit, kLimit)));
}

double SinDegrees(double degrees) { return SineOfDegrees(degrees); }

ScreenPoint FootPoint() { return Offset(34, 28); }
ScreenPoint FigureAnchor() { return Offset(40, 25); }
ScreenPoint TrailPoint() { return Offset(33, 27); }

void PrepareHill() {
  // at() throws for a HillIndex outside 0 … kHills − 1; the K-point comes from HillTable, not from
  // HillParams.
  const HillParameters& hill = HillParams.at(static_cast<std::size_t>(HillIndex));
  Jump.KPoint = HillTable.at(static_cast<std::size_t>(HillIndex)).KPoint;
  Jump.OffsetX = hill.OffsetX;
  Jump.OffsetY = hill.OffsetY;
  Jump.DistanceFactor = hill.DistanceFactor;
  Jump.ExtraRunUp = hill.ExtraRunUp;
  Jump.StartTextX = hill.StartTextX;
  Jump.StartTextY = hill.StartTextY;
  Jump.SpeedFactor = hill.BaseSpeed;
  Jump.SinkFactor = hill.BaseSink;

  DrawLine(hill.KLine[0], hill.KLine[1], hill.KLine[2], hill.KLine[3], 2, kKLineColour);
  const Rgb6 sky[1] = {hill.SkyColour};
  SetPaletteEntries(0, sky);
}

}  // namespace hop
