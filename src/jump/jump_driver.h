#pragma once
// The pieces of MakeJump (jump.h) that tests and the benchmark use alone.

namespace hop {

// Every field of Jump that PrepareHill does not set, to its value at the
// start of a jump.
void StartJumpState();

// The judges' style marks: judge 1's base mark loses for a short jump and
// for the landing; judges 2 … 5 give 5 tenths above, equal or below it.
// LowestMark and HighestMark are taken from marks 2 … 5 before they are
// limited to 0 … 200.
void JudgeStyle();

// The jump's score in tenths: the five marks less the lowest and highest,
// plus the distance part (60.0 points at the K-point, 0 at two thirds of it).
int JumpTotal();

}  // namespace hop
