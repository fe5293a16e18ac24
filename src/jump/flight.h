#pragma once
// The jumper in the air and after it: the flight steps of the frame loop,
// the length of the jump, the slope under the skis, the landing verdict and
// the slide down the out-run. All work on Jump.
#include <cstdint>

#include "pc/console/console.h"

namespace hop {

// The keys of a jump besides the arrows. The keyboard is read a byte at a
// time, so the take-off key is both the Up arrow's scan code and the
// character 'H' (72): either takes off.
constexpr std::uint8_t kTakeoffKey = kScanUp;
constexpr std::uint8_t kTelemarkKey = 't';
constexpr std::uint8_t kBothFeetKey = 'r';

// The flight steps of a frame, while PosX > 0.
void LiftStep();
void VerticalStep();
void FlatBodyPenalty();
// Every frame after a landing key.
void LandingPostureStep();
// The keys of the air: Left raises the body, Right lowers it (both also on
// the in-run), kTelemarkKey and kBothFeetKey land (only in the air).
void FlightKey(std::uint8_t key);

// End of the flight, in this order (the jump driver writes the length
// between ScanSlope and JudgeLanding).
void MeasureDistance();
void ScanSlope();
void JudgeLanding();
// The verdict alone: forms FallRisk and sets Fallen, drawing from the
// generator just as JudgeLanding does, and writes nothing. Returns whether
// the posture held (a fall is then the draw's).
bool DecideLanding();

// The slide after the landing; returns when the jumper has left the screen,
// has come to rest after a fall, or Esc or Enter was pressed.
void RunOutRun();

}  // namespace hop
