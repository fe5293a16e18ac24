#pragma once
// The game's clock as the headless host keeps it (doc/command-line.md, "The
// game's clock"): it moves only when the game waits. The
// window keeps it too, alongside real time, so that a session recorded in
// the window replays the same anywhere: the keys it records are stamped
// with this clock.
#include <algorithm>
#include <cstdint>

namespace hop {

class GameClock {
 public:
  // The unit: 1/70000 s, so a retrace is 1000 ticks and a millisecond 70.
  static constexpr std::int64_t kTicksPerRetrace = 1000;
  static constexpr std::int64_t kTicksPerMs = 70;

  std::int64_t Retrace() const { return ticks_ / kTicksPerRetrace; }
  std::int64_t Ticks() const { return ticks_; }

  // The game waits until retrace n has begun.
  void WaitUntil(std::int64_t n) { ticks_ = std::max(ticks_, n * kTicksPerRetrace); }
  // The game pauses for ms milliseconds.
  void Pause(int ms) {
    if (ms > 0) ticks_ += static_cast<std::int64_t>(ms) * kTicksPerMs;
  }
  // A blocking key wait ends with a key typed in retrace `at`: at least the
  // next retrace, since a person needs time to press a key.
  void KeyWait(std::int64_t at) { WaitUntil(std::max(at, Retrace() + 1)); }

  // One WaitRetrace call of the game, followed on this clock when the game
  // itself runs on another one (the window's real time): a retrace serves
  // two calls, a third waits for the next retrace.
  // Takes over the game's served retrace and its calls (as the VGA counts
  // them), when the game ran on this clock until now.
  void FollowServed(std::int64_t served, int calls) {
    served_ = served;
    calls_ = calls;
  }

  void RetraceServed() {
    const std::int64_t now = Retrace();
    if (now != served_) {
      served_ = now;
      calls_ = 1;
    } else if (calls_ < 2) {
      ++calls_;
    } else {
      WaitUntil(now + 1);
      served_ = Retrace();
      calls_ = 1;
    }
  }

 private:
  std::int64_t ticks_ = 0;
  std::int64_t served_ = -1;
  int calls_ = 0;
};

}  // namespace hop
