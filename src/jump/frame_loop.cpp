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

void TakeoffPush(FrameDevices& devices) {
  const double dt = Jump.TimeStep;
  if (Jump.PosX <= 0) {
    Jump.SpeedFactor += kPushSpeed * dt;
    Jump.RiseSpeed += kPushRise * dt;
    Jump.BodyAngle += kPushAngle * dt;
  }
  if (Jump.RiseSpeed > kTooEarlyRise && Jump.PosX < 0) {
    if (Settings.EarlyTakeoffBeep) devices.Beep();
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

void LiveFrameDevices::WaitRetrace() { hop::WaitRetrace(); }

std::optional<std::uint8_t> LiveFrameDevices::TakeKey(int frame) {
  if (!KeyWaiting()) return std::nullopt;
  const std::uint8_t key = hop::TakeKey();
  taken.push_back({frame, key});
  return key;
}

void LiveFrameDevices::Beep() { hop::Beep(); }

void LiveFrameDevices::EnterContext(Ctx ctx) { hop::EnterContext(ctx); }

bool RunFrame(FrameDevices& devices, int frame) {
  devices.StartFrame(frame);
  devices.WaitRetrace();
  DrawJumper(0, kSkisLevel);

  Jump.PosX += (1 - SinDegrees(Jump.BodyAngle)) * Jump.SpeedFactor * Jump.TimeStep;
  if (Jump.PosX > 0) {
    LiftStep();
    VerticalStep();
  } else {
    Jump.PosY -= Jump.RiseSpeed * Jump.TimeStep;
  }

  devices.EnterContext(Jump.PosX > 0 ? Ctx::Flight : Ctx::InRun);
  if (const std::optional<std::uint8_t> key = devices.TakeKey(frame)) {
    Jump.LastKey = *key;
    ActOnKey(Jump.LastKey);
  }
  if (Jump.BodyAngle < 5 && Jump.PosX > 0) FlatBodyPenalty();
  if (Jump.TakeoffPressed) TakeoffPush(devices);
  if (Jump.LandingStarted) LandingPostureStep();
  if (Jump.PosX > 0 && Jump.EdgePending) {
    Jump.BodyAngle = Jump.TakeoffPressed ? kEdgeAngleTakeoff : kEdgeAngleNoTakeoff;
    Jump.EdgePending = false;
  }

  devices.WaitRetrace();
  DrawJumper(1, kSkisLevel);
  LayTrail();

  // The foot point lies one pixel below the ski tail: the figure just drawn
  // does not cover it.
  const ScreenPoint foot = FootPoint();
  Jump.ProbeColour = ReadPixel(foot.x, foot.y);

  return Jump.LastKey == kKeyEsc || FigureAnchor().y > kScreenHeight || Jump.ProbeColour == kSnowColour ||
         Jump.ProbeColour == kKLineColour;
}

bool RunFrame() {
  LiveFrameDevices live;
  return RunFrame(live, 0);
}

int RunFrameLoop(FrameDevices& devices) {
  int frames = 1;
  while (!RunFrame(devices, frames - 1)) ++frames;
  return frames;
}

int RunFrameLoop() {
  LiveFrameDevices live;
  return RunFrameLoop(live);
}

}  // namespace hop
