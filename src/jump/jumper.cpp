#include "jump/jumper.h"

#include <algorithm>
#include <cmath>

#include "game/jump_state.h"
#include "game/sine_table.h"
#include "pc/primitives.h"

namespace hop {

namespace {

struct FigureColours {
  std::uint8_t body, legs, skis;
};
constexpr FigureColours kDrawn{15, 2, 10};
constexpr FigureColours kErased{0, 0, 0};  // sky

// Whole numbers, halves away from zero.
int Round(double v) { return static_cast<int>(std::lround(v)); }

}  // namespace

// Erasing paints sky over exactly the pixels drawing paints, so it must come
// before the jumper moves.
void DrawJumper(ScreenPoint anchor, double bodyAngle, double slopeAngle, std::uint8_t posture,
                std::uint8_t visible) {
  if (posture != kSkisLevel && posture != kSkisOnSlope) return;
  const FigureColours c = visible ? kDrawn : kErased;
  const int x = anchor.x;
  const int y = anchor.y;
  // The body's angle on the screen, clockwise from the right: lying flat
  // gives 359, upright 269.
  const int body = Round(358.5 - bodyAngle);

  if (posture == kSkisLevel) {
    DrawRay(x, y, 9, body, 1, c.body);
    DrawLine(x - 1, y, x, y + 1, 1, c.legs);
    DrawRay(x - 6, y + 2, 14, 0, 1, c.skis);
    return;
  }
  // On the slope the skis turn about a point that moves left, up to five
  // pixels, as the slope steepens.
  DrawRay(x, y + 1, 9, body, 1, c.body);
  DrawLine(x, y + 1, x + 2, y + 1, 1, c.legs);
  const auto slope = static_cast<std::size_t>(std::clamp(Round(slopeAngle), 0, 90));
  const int s = Round(5 * SlopeSineTable[slope]);
  DrawRay(x - s, y + 2, 6, Round(180 + slopeAngle), 1, c.skis);  // tails
  DrawRay(x - s, y + 2, 8, Round(slopeAngle), 1, c.skis);        // tips
}

void DrawJumper(std::uint8_t visible, std::uint8_t posture) {
  DrawJumper(FigureAnchor(), Jump.BodyAngle, Jump.SlopeAngle, posture, visible);
}

}  // namespace hop
