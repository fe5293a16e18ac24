#include "jump/flight.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "core/det_math.h"
#include "core/random.h"
#include "game/game_data.h"
#include "game/jump_state.h"
#include "jump/hill_params.h"
#include "jump/jumper.h"
#include "pc/console/console.h"
#include "pc/vga/vga.h"
#include "game/language.h"
#include "game/input_contexts.h"

namespace hop {

namespace {

// The fall of the jumper and the lift of his body.
constexpr double kFallCoefficient = 0.981;
constexpr double kLiftCoefficient = 0.11772;
constexpr double kLiftAngleDivisor = 800;
// A gust strikes in 10 of 1000 flight frames.
constexpr int kGustChance = 10;
// The body is raised only up to this angle; each arrow key turns it by
// (A + 5)/7 degrees.
constexpr double kRaiseLimit = 60;
// Lying flatter than this costs lift and speed.
constexpr double kFlatBody = 5;
// The landing posture straightens the body up to this angle.
constexpr double kLandingUpright = 80;
// Metres per world unit, times the hill's DistanceFactor.
constexpr double kDistanceScale = 1.5;
// Body and slope together must exceed this for a clean landing.
constexpr double kLandingPosture = 45;
// A fall slides to a stop over this many out-run frames.
constexpr int kFallSlideFrames = 80;
// The slide ends when the figure has left the screen on the right.
constexpr int kOutRunRightEdge = 325;
// Any risk from here on is a certain fall; the value is held here so that
// it stays a number for any distance.
constexpr double kFallRiskCap = 1e18;

bool IsGround(std::uint8_t colour) { return colour == kSnowColour || colour == kKLineColour; }

// How many pixels below (x, y) the first pixel of any colour but sky lies,
// searching no further than the bottom of the screen.
std::optional<int> DepthOfGround(int x, int y) {
  if (x < 0 || x >= kScreenWidth) return std::nullopt;
  for (int i = std::max(1, -y); y + i < kScreenHeight; ++i)
    if (ReadPixel(x, y + i) != kSkyColour) return i;
  return std::nullopt;
}

// The surface under the ski tail: the jumper sinks in steps of 0.01 until
// the foot point finds snow or the K-line. PosY ends 0.01 below the height
// at which the ground was found. The search goes no further than the bottom
// of the screen.
void FindSurface() {
  for (;;) {
    const ScreenPoint foot = FootPoint();
    Jump.ProbeColour = ReadPixel(foot.x, foot.y);
    Jump.PosY += 0.01;
    if (IsGround(static_cast<std::uint8_t>(Jump.ProbeColour)) || FootPoint().y >= kScreenHeight) return;
  }
}

}  // namespace

void LiftStep() {
  Jump.SinkFactor =
      (Jump.SinkFactor - SinDegrees(3 * Jump.BodyAngle) / kLiftAngleDivisor) * (100 * Jump.TimeStep);
}

void VerticalStep() {
  const double dt = Jump.TimeStep;
  Jump.FlightTime += dt;
  if (Random(1000) < kGustChance) {
    Jump.StyleMarks[1] -= 5;
    const int turn = Random(9);
    Jump.BodyAngle += turn - 4;
    const int sink = Random(10);
    Jump.SinkFactor -= sink / 150.0;
  }
  const double t2 = Jump.FlightTime * Jump.FlightTime;
  Jump.PosY += kFallCoefficient * t2 * Jump.SinkFactor - Jump.RiseSpeed * dt -
               kLiftCoefficient * t2 * SinDegrees(Jump.BodyAngle);
}

void FlatBodyPenalty() {
  Jump.SinkFactor += 0.0075 - (Jump.BodyAngle - kFlatBody) / 1000;
  Jump.SpeedFactor -= 0.015;
}

void LandingPostureStep() {
  if (Jump.BodyAngle >= kLandingUpright) return;
  Jump.BodyAngle += Jump.Telemark ? 3 : 5;
  if (Jump.SinkFactor < 1) Jump.SinkFactor += 0.01;
}

void FlightKey(std::uint8_t key) {
  switch (key) {
    case kScanLeft:
      if (Jump.BodyAngle <= kRaiseLimit) Jump.BodyAngle += (Jump.BodyAngle + 5) / 7;
      break;
    case kScanRight:
      if (Jump.BodyAngle > 0) Jump.BodyAngle -= (Jump.BodyAngle + 5) / 7;
      break;
    case kTelemarkKey:
    case kBothFeetKey:
      // The last landing key pressed counts.
      if (Jump.PosX > 0) {
        Jump.LandingStarted = true;
        Jump.Telemark = key == kTelemarkKey;
      }
      break;
    default: break;
  }
}

void MeasureDistance() {
  if (Jump.LastKey == kKeyEsc) {
    Jump.JumpDistance = 0;
    return;
  }
  // From the edge at in-run level to where the last frame left the jumper.
  const double units = std::sqrt(Jump.PosX * Jump.PosX + Jump.PosY * Jump.PosY);
  Jump.JumpDistance = static_cast<std::int16_t>(
      std::clamp(RoundToInt(units * kDistanceScale * Jump.DistanceFactor), 0, INT16_MAX));
}

// The slope ahead of the ski tail: for each of the eleven columns from the
// foot point on, the depth i of the first non-sky pixel below it over the
// column's distance j (one more than its distance from the foot point) gives
// a steepness s = i/j; the steepest column sets S = 1/arctan(π·s/180). Any
// colour but sky is ground here, the figure and the texts included. A column
// with no ground down to the bottom of the screen (or off the screen) gives
// no value; with none at all S stays 90, the value of level ground.
void ScanSlope() {
  const ScreenPoint foot = FootPoint();
  double slope = 90;
  for (int j = 1; j <= 11; ++j) {
    const std::optional<int> depth = DepthOfGround(foot.x + j - 1, foot.y);
    if (!depth) continue;
    const double s = static_cast<double>(*depth) / j;
    const double v = 1 / ArcTangent(std::numbers::pi * s / 180);
    if (v < slope) slope = v;
  }
  Jump.SlopeAngle = slope;
}

bool DecideLanding() {
  const double ratio = static_cast<double>(Jump.JumpDistance) / Jump.KPoint;
  double risk = std::round(10 * ratio + 3 * IntegerPower(ratio, 32));
  if (Jump.Telemark) risk *= 5;
  Jump.FallRisk = static_cast<std::int64_t>(std::min(risk, kFallRiskCap));

  const bool posture = Jump.LandingStarted && Jump.BodyAngle + Jump.SlopeAngle > kLandingPosture;
  if (!posture || Jump.FallRisk >= Random(1000)) Jump.Fallen = true;
  return posture;
}

void JudgeLanding() {
  const bool posture = DecideLanding();
  if (!Jump.Fallen) return;  // a clean landing

  MoveCursor(1, 20);
  WriteText(Say("Alastulo, hei!", "Landing, hey!"));
  if (posture) {
    // He had it, and then lost it: the second text covers the first.
    MoveCursor(1, 20);
    WriteText(Say("Ja kaatuu...  ", "And falls...  "));
  }
}

void RunOutRun() {
  const double step = Jump.SpeedFactor * Jump.TimeStep;
  EnterContext(Ctx::OutRun);
  int k = 0;
  for (;;) {
    WaitRetrace();
    DrawJumper(0, kSkisOnSlope);
    Jump.PosX += step;
    FindSurface();
    ScanSlope();
    if (Jump.Fallen) {
      // The fallen jumper slows down to a stop and tips over towards the slope.
      Jump.PosX -= step * k / kFallSlideFrames;
      if (-Jump.BodyAngle < Jump.SlopeAngle) Jump.BodyAngle -= 4;
    }
    DrawJumper(1, kSkisOnSlope);
    WaitRetrace();
    ++k;
    // At rest in the 81st frame of a fall: the slide ends there.
    const bool stopped = Jump.Fallen && k > kFallSlideFrames;
    if (KeyWaiting()) Jump.LastKey = TakeKey();
    const bool keyEnds = Jump.LastKey == kKeyEsc || Jump.LastKey == kKeyEnter;
    if (keyEnds || FigureAnchor().x > kOutRunRightEdge || stopped) return;
  }
}

}  // namespace hop
