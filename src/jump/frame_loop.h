#pragma once
// The frame loop of a jump: in-run, take-off and flight, one model step per
// frame, until the ski tail touches the ground, the figure falls below the
// screen or Esc is pressed.

namespace hop {

// Runs the loop on Jump (at its start values, the start prompt erased) and
// returns the number of frames it ran. Jump.LastKey is 27 if the jump was
// cancelled.
int RunFrameLoop();

// One frame of the loop; returns true when the loop ends after it.
bool RunFrame();

}  // namespace hop
