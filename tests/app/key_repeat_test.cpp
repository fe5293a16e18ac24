// The emulated keyboard's repeat, as both interactive hosts hold their keys.
#include <gtest/gtest.h>

#include "app/key_repeat.h"

namespace hop {
namespace {

using std::chrono::milliseconds;

TEST(KeyRepeatTest, AHeldKeyRepeatsAfterTheDelayAtTheRateUntilLetGo) {
  KeyRepeat repeat;
  ASSERT_TRUE(repeat.Set(500, 10));
  const auto t0 = KeyRepeat::Clock::time_point{} + std::chrono::hours(1);
  repeat.Press(7, t0);
  EXPECT_EQ(KeyRepeat::Clock::time_point::max(), repeat.Next());  // it has typed nothing yet
  repeat.AlsoTypes(Key{'a', 0});
  EXPECT_TRUE(repeat.Due(t0 + milliseconds(499)).empty());
  EXPECT_EQ(1u, repeat.Due(t0 + milliseconds(500)).size());
  EXPECT_EQ(2u, repeat.Due(t0 + milliseconds(750)).size());  // 600 and 700
  EXPECT_EQ(t0 + milliseconds(800), repeat.Next());

  repeat.Release(8);  // another key went up: this one is still held
  EXPECT_EQ(1u, repeat.Due(t0 + milliseconds(800)).size());
  repeat.Release(7);
  EXPECT_TRUE(repeat.Due(t0 + milliseconds(5000)).empty());
  EXPECT_FALSE(repeat.Holding());
}

TEST(KeyRepeatTest, ARateItCannotKeepIsRefusedAndChangesNothing) {
  KeyRepeat repeat;
  for (const auto& [delay, perSecond] : {std::pair{-1, 10.0}, {500, 0.0}, {500, -3.0}, {500, 1e30}}) {
    SCOPED_TRACE(std::to_string(delay) + " ms, " + std::to_string(perSecond) + " a second");
    EXPECT_FALSE(repeat.Set(delay, perSecond));
  }
  // Still the game's own rate: the first repeat after half a second.
  const auto t0 = KeyRepeat::Clock::time_point{} + std::chrono::hours(1);
  repeat.Press(1, t0);
  repeat.AlsoTypes(Key{0, kScanUp});
  EXPECT_TRUE(repeat.Due(t0 + milliseconds(kKeyRepeatDelayMs - 1)).empty());
  EXPECT_EQ(1u, repeat.Due(t0 + milliseconds(kKeyRepeatDelayMs)).size());
}

}  // namespace
}  // namespace hop
