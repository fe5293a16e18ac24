#pragma once
// The emulated keyboard's repeat: the key held down types again after a
// delay, then at a steady rate, until it is let go or another key goes down.
// Both interactive hosts hold their keys here; the game sets the rate.
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "pc/console/console.h"

namespace hop {

class KeyRepeat {
 public:
  using Clock = std::chrono::steady_clock;

  KeyRepeat() { Set(kKeyRepeatDelayMs, kKeyRepeatPerSecond); }

  // After delayMs, perSecond keys a second. False (and unchanged) when invalid.
  bool Set(int delayMs, double perSecond);

  // Key `source` (whatever tells a host's keys apart) went down at `now`: it
  // is the held key, typing nothing yet.
  void Press(std::uint64_t source, Clock::time_point now);
  // What the held key types each time (a key learns it as it types it).
  void AlsoTypes(Key key);
  // Key `source` went up; the held key stops if it is that one.
  void Release(std::uint64_t source);
  // Nothing is held any more (the focus went elsewhere, with the key-ups).
  void LetGo() { held_.reset(); }
  bool Holding() const { return held_.has_value(); }

  // The held key's repeats due by `now`, in order.
  std::vector<Key> Due(Clock::time_point now);
  // When the held key repeats next; max() when nothing repeats.
  Clock::time_point Next() const;

 private:
  struct Held {
    std::uint64_t source;
    std::vector<Key> keys;  // what it types each time
    Clock::time_point next;
  };
  std::optional<Held> held_;
  Clock::duration delay_{};
  Clock::duration interval_{};
};

}  // namespace hop
