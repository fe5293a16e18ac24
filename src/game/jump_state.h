#pragma once
// The state of the one jump in progress: the jumper's world position, speeds,
// body and slope angles, the landing flags, the judges' marks, and the values
// of the current hill that are in force for this jump. World x grows to the
// right (0 is the take-off edge), world y grows downward (0 is the in-run).
#include <array>
#include <cstdint>

namespace hop {

struct JumpState {
  double PosX = -30;              // world x; −30 − ExtraRunUp at the start
  double PosY = 0;                // world y
  double SpeedFactor = 0;         // horizontal speed; starts at the hill's BaseSpeed
  double RiseSpeed = 0;           // upward speed from the take-off
  double FlightTime = 0;          // time since the take-off edge
  double TimeStep = 0.01;         // time per frame
  double SinkFactor = 0;          // factor of the fall term; starts at the hill's BaseSink
  double BodyAngle = 0;           // degrees above the horizontal: 0 lying flat, 90 upright
  double SlopeAngle = 0;          // slope measured ahead, used as an angle, 0 < S <= 90
  std::int16_t ScreenScale = 3;   // pixels per world unit
  std::int16_t ProbeColour = 0;   // colour index of the last probed pixel
  std::int16_t JumpDistance = 0;  // whole metres
  bool TakeoffPressed = false;
  bool EdgePending = true;  // the first frame past the edge is still to come
  bool LandingStarted = false;
  bool Telemark = false;
  bool Fallen = false;
  std::int64_t FallRisk = 0;  // compared with a random number 0 … 999; any distance fits
  std::array<std::int16_t, 6> StyleMarks{0, 200, 200, 200, 200, 200};  // judges 1 … 5, tenths
  std::int16_t LowestMark = 200;                                       // lowest of marks 2 … 5
  std::int16_t HighestMark = 0;                                        // highest of marks 2 … 5
  // The key last read during the jump: the start key, then the keys of the
  // in-run and the air (the out-run goes on from the last of them).
  std::uint8_t LastKey = 0;

  // The current hill's values in force for this jump.
  std::int16_t KPoint = 0;
  std::int16_t OffsetX = 0;     // pixels
  std::int16_t OffsetY = 0;     // pixels, subtracted from screen y
  double DistanceFactor = 1.0;  // one world unit is 1.5 × DistanceFactor metres
  std::int16_t ExtraRunUp = 0;  // world units before x = −30
  std::int16_t StartTextX = 0;  // pixels, where "Liikkeelle..." is written
  std::int16_t StartTextY = 0;
};

// The jump in progress (one at a time).
extern JumpState Jump;

}  // namespace hop
