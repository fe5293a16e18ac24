#pragma once
// What the interactive hosts draw beside the emulated screen, never into
// it: the coach's gauge of the in-run and its words after a jump. The game
// fills it; the window and the page read it. The player's switch for the
// coach lives here too, so that a host can turn it on and off (F2).
#include <cstdint>
#include <string>
#include <vector>

namespace hop {

struct Overlay {
  // The coach: off, on for free practice and the trial round, on for every
  // jump.
  enum class Coach : std::uint8_t { Off, Practice, All } coach = Coach::Off;

  // The gauge, while the jumper runs down the in-run: frames from the start
  // of the in-run (0) to the edge, the take-off's good span and its best
  // frame, and the frame now.
  bool gauge = false;
  int frame = 0;
  int opens = 0;  // the first frame that accepts the take-off
  int edge = 0;
  int first = 0, best = 0, last = 0;

  // The coach's words about the last jump (UTF-8), shown under the picture
  // while the jump screen is open.
  std::vector<std::string> lines;
};

Overlay& HostOverlay();

}  // namespace hop
