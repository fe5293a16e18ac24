#include "display/jumper.h"

#include <algorithm>
#include <cmath>

#include "display/graphics.h"
#include "jump/jump_state.h"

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

// The figure stands at its anchor, 40 pixels right of and 25 below the
// jumper's world position on the screen. Erasing paints sky over exactly the
// pixels drawing paints, so it must come before the jumper moves.
void DrawJumper(std::uint8_t visible, std::uint8_t posture) {
  if (posture != kSkisLevel && posture != kSkisOnSlope) return;
  const FigureColours c = visible ? kDrawn : kErased;
  const JumpState& j = Jump;
  const int x = j.OffsetX + Round(j.ScreenScale * j.PosX) + 40;
  const int y = Round(j.ScreenScale * j.PosY) + 25 - j.OffsetY;
  // The body's angle on the screen, clockwise from the right: lying flat
  // gives 359, upright 269.
  const int body = Round(358.5 - j.BodyAngle);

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
  const auto slope = static_cast<std::size_t>(std::clamp(Round(j.SlopeAngle), 0, 90));
  const int s = Round(5 * SlopeSineTable[slope]);
  DrawRay(x - s, y + 2, 6, Round(180 + j.SlopeAngle), 1, c.skis);  // tails
  DrawRay(x - s, y + 2, 8, Round(j.SlopeAngle), 1, c.skis);        // tips
}

}  // namespace hop
