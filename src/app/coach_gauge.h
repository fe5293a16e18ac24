#pragma once
// The coach's gauge of the in-run (pc/overlay.h), painted by the window and
// the page into the picture they show of the graphics screen: never into
// the emulated screen, so the snapshots and the jump's reading of its
// pixels stay as they are.
#include "pc/overlay.h"
#include "pc/render.h"

namespace hop {

// Paints the gauge into a picture of the graphics screen (320 × 200) while
// the overlay asks for it: a bar from the in-run's start to the edge, the
// part where the take-off is still refused darker, the good span green, its
// best frame white, the jumper's place now yellow. Anything else is left
// alone.
void PaintCoachGauge(RenderedImage& picture, const Overlay& overlay);

}  // namespace hop
