// The host core's rules on a host of plain plumbing: no window, its events
// handed in by the test, its sleep a real one. The page's mode (the game's
// clock all along) is tried here; the window's through SDL in tests/host.
#include "app/host_core.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "pc/vga/vga.h"

namespace hop {
namespace {

class PlainHost final : public HostCore {
 public:
  explicit PlainHost(KeyScript script = {})
      : HostCore(std::move(script), AfterScript::GameClock, false,
                 [this](const ScriptKey& k, std::int64_t retrace) { recorded.push_back({k.key.ch, retrace}); }) {}

  void Tone(int) override {}
  using HostCore::LateRetraces;

  // Keys pressed, arriving with the next events.
  std::vector<ScriptKey> arriving;
  struct Recorded {
    int ch;
    std::int64_t retrace;
    bool operator==(const Recorded&) const = default;
  };
  std::vector<Recorded> recorded;
  int pictures = 0;

 private:
  void PumpEvents() override {
    for (const ScriptKey& k : arriving) LiveKey(k);
    arriving.clear();
  }
  void Sleep(Clock::time_point until) override {
    std::this_thread::sleep_until(std::min(until, Clock::now() + kLongestSleep));
  }
  void ShowScreen(bool, bool) override { ++pictures; }
};

class HostCoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetConsoleDevice();
    ResetVgaDevice();
  }
};

ScriptKey Typed(char ch) { return ScriptKey{Key{static_cast<std::uint8_t>(ch), 0}}; }

// A person's keys are typed at the game's first look in a new retrace of the
// game's clock, recorded by it; the buffer takes 15 and loses the rest.
TEST_F(HostCoreTest, APersonsKeysComeAtTheFirstLookOfARetraceAndTheBufferTakesFifteen) {
  PlainHost host;
  host.PollKeys();  // the game's first look, in retrace 0
  for (int i = 0; i < 20; ++i) host.arriving.push_back(Typed(static_cast<char>('a' + i)));
  host.PollKeys();  // the same retrace: they wait
  EXPECT_TRUE(Console().keys.empty());
  host.WaitUntilRetrace(1);
  host.PollKeys();
  EXPECT_EQ(kKeyBufferSize, Console().keys.size());
  ASSERT_EQ(kKeyBufferSize, host.recorded.size());  // the lost ones are not recorded
  EXPECT_EQ((PlainHost::Recorded{'a', 1}), host.recorded.front());
  EXPECT_EQ((PlainHost::Recorded{'o', 1}), host.recorded.back());
}

// While a script is typed, a person's keys are not taken; Ctrl-Break is.
TEST_F(HostCoreTest, WhileAScriptIsTypedOnlyCtrlBreakIsTakenFromAPerson) {
  PlainHost host(ParseKeyScript("<at 50>x").script);
  host.arriving.push_back(Typed('p'));
  ScriptKey ctrlBreak;
  ctrlBreak.isBreak = true;
  host.arriving.push_back(ctrlBreak);
  host.PollKeys();
  EXPECT_TRUE(Console().keys.empty());
  EXPECT_TRUE(Console().breakPending);
}

// On the game's clock a lag is not made up and the clock skips no retrace:
// the game is served every retrace, the late one late.
TEST_F(HostCoreTest, OnTheGamesClockALagSkipsNoRetrace) {
  PlainHost host;
  Vga().open = true;
  host.WaitUntilRetrace(1);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // seven retraces' lag
  host.WaitUntilRetrace(2);
  EXPECT_EQ(2, host.RetraceCount());
  EXPECT_GE(host.LateRetraces(), 5);
  host.WaitUntilRetrace(3);
  EXPECT_EQ(3, host.RetraceCount());
}

}  // namespace
}  // namespace hop
