/*
 * Keeps at most one held key and turns the clock into its repeats: the first comes at press time
 * plus the delay, and each later one comes an interval after that. AlsoTypes fills in what each
 * repeat types. Due hands out the repeats whose time has passed, and Next tells the host when to
 * ask again.
 */
#include "app/key_repeat.h"

namespace hop {

bool KeyRepeat::Set(int delayMs, double perSecond) {
  // !(perSecond > 0) also refuses NaN, because NaN fails every comparison.
  if (delayMs < 0 || !(perSecond > 0)) return false;
  const auto interval =
      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / perSecond));
  if (interval <= Clock::duration::zero()) return false;  // faster than the clock can tell
  delay_ = std::chrono::milliseconds(delayMs);
  interval_ = interval;
  return true;
}

void KeyRepeat::Press(std::uint64_t source, Clock::time_point now) { held_ = Held{source, {}, now + delay_}; }

void KeyRepeat::AlsoTypes(Key key) {
  if (held_) held_->keys.push_back(key);
}

void KeyRepeat::Release(std::uint64_t source) {
  if (held_ && held_->source == source) held_.reset();
}

std::vector<Key> KeyRepeat::Due(Clock::time_point now) {
  std::vector<Key> due;
  if (!held_ || held_->keys.empty()) return due;
  // Catches up after a stall: at 10 a second, a 300 ms gap gives three copies at once, and next
  // moves past now, which ends the loop.
  while (held_->next <= now) {
    due.insert(due.end(), held_->keys.begin(), held_->keys.end());
    held_->next += interval_;
  }
  return due;
}

KeyRepeat::Clock::time_point KeyRepeat::Next() const {
  return held_ && !held_->keys.empty() ? held_->next : Clock::time_point::max();
}

}  // namespace hop
