#pragma once
// The coach's words in the window (pc/overlay.h): one or two lines in a
// strip under the picture of the jump screen, drawn by the renderer with
// the 8×8 font, never into the emulated screen.
#include <SDL.h>

namespace hop {

// The height the window keeps free under the picture for the words, in an
// output of that width: none while the coach is off.
int CoachStripHeight(int outW);

// Draws the words into `strip` (the part of the output under the picture)
// while the jump screen is open; a line too long for it goes on in the
// next row.
void DrawCoachStrip(SDL_Renderer* renderer, const SDL_Rect& strip);

}  // namespace hop
