#pragma once
// The audio and video back-ends SDL tries print their complaints on stderr
// (no sound card, no display); a player needs one line of the game's own
// instead. HOPLAUS_DEBUG=1 lets them through.

namespace hop {

bool Debugging();

// Sends stderr to /dev/null while it lives (unless debugging).
class QuietStderr {
 public:
  QuietStderr();
  ~QuietStderr();
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace hop
