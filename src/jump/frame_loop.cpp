#include "jump/frame_loop.h"

#include "game/game_data.h"
#include "game/helpers.h"
#include "game/jump_state.h"
#include "jump/flight.h"
#include "jump/hill_params.h"
#include "jump/jumper.h"
#include "pc/console/console.h"
#include "pc/primitives.h"
#include "pc/vga/vga.h"
#include "game/input_contexts.h"

namespace hop {

namespace {

// The take-off key is refused until the jumper has passed this point.
constexpr double kTakeoffWindow = -15;
// The push of every in-run frame after the take-off key, per unit of time.
constexpr double kPushSpeed = 50;
constexpr double kPushRise = 80;
constexpr double kPushAngle = 150;
// Pushed too early: rising faster than this while still on the in-run.
constexpr double kTooEarlyRise = 13;
constexpr double kTooEarlySpeedLoss = 650;
constexpr double kTooEarlyRiseLoss = 750;
constexpr double kTooEarlyAngle = 20;
// The body angle at the edge, with and without a take-off.
constexpr double kEdgeAngleTakeoff = 20;
constexpr double kEdgeAngleNoTakeoff = 35;

void ActOnKey(std::uint8_t key) {
  switch (key) {
    case kTakeoffKey:
      if (Jump.PosX > kTakeoffWindow) Jump.TakeoffPressed = true;
      break;
    case kTelemarkKey:
    case kBothFeetKey:
    case kScanLeft:
    case kScanRight: FlightKey(key); break;
    default: break;  // 0 (the first byte of an arrow) and every other key: nothing
  }
}

void TakeoffPush() {
  const double dt = Jump.TimeStep;
  if (Jump.PosX <= 0) {
    Jump.SpeedFactor += kPushSpeed * dt;
    Jump.RiseSpeed += kPushRise * dt;
    Jump.BodyAngle += kPushAngle * dt;
  }
  if (Jump.RiseSpeed > kTooEarlyRise && Jump.PosX < 0) {
    if (Settings.EarlyTakeoffBeep) Beep();
    if (Jump.SpeedFactor > 10) Jump.SpeedFactor -= kTooEarlySpeedLoss * dt;
    if (Jump.RiseSpeed > 1) Jump.RiseSpeed -= kTooEarlyRiseLoss * dt;
    Jump.BodyAngle = kTooEarlyAngle;
  }
}

// The trail is laid from the moment the jumper is on the screen, in-run
// included. The game looks only at the left and top edges; a point right of
// or below the screen is not painted either.
void LayTrail() {
  if (!Settings.Trail) return;
  const ScreenPoint trail = TrailPoint();
  if (FootPoint().x > 0 && trail.y > 0 && trail.x < kScreenWidth && trail.y < kScreenHeight)
    PlotPixel(trail.x, trail.y, kTrailColour);
}

}  // namespace

bool RunFrame() {
  WaitRetrace();
  DrawJumper(0, kSkisLevel);

  Jump.PosX += (1 - SinDegrees(Jump.BodyAngle)) * Jump.SpeedFactor * Jump.TimeStep;
  if (Jump.PosX > 0) {
    LiftStep();
    VerticalStep();
  } else {
    Jump.PosY -= Jump.RiseSpeed * Jump.TimeStep;
  }

  EnterContext(Jump.PosX > 0 ? Ctx::Flight : Ctx::InRun);
  if (KeyWaiting()) {
    Jump.LastKey = TakeKey();
    ActOnKey(Jump.LastKey);
  }
  if (Jump.BodyAngle < 5 && Jump.PosX > 0) FlatBodyPenalty();
  if (Jump.TakeoffPressed) TakeoffPush();
  if (Jump.LandingStarted) LandingPostureStep();
  if (Jump.PosX > 0 && Jump.EdgePending) {
    Jump.BodyAngle = Jump.TakeoffPressed ? kEdgeAngleTakeoff : kEdgeAngleNoTakeoff;
    Jump.EdgePending = false;
  }

  WaitRetrace();
  DrawJumper(1, kSkisLevel);
  LayTrail();

  // The foot point lies one pixel below the ski tail: the figure just drawn
  // does not cover it.
  const ScreenPoint foot = FootPoint();
  Jump.ProbeColour = ReadPixel(foot.x, foot.y);

  return Jump.LastKey == kKeyEsc || FigureAnchor().y > kScreenHeight || Jump.ProbeColour == kSnowColour ||
         Jump.ProbeColour == kKLineColour;
}

int RunFrameLoop() {
  int frames = 1;
  while (!RunFrame()) ++frames;
  return frames;
}

}  // namespace hop
