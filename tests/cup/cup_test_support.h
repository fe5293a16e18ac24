#pragma once
// A small test host for the cup's and the menus' screens: keys come from a
// queue, one whenever the game waits with an empty keyboard buffer; the
// screen is kept each time the game waits; tones are recorded.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/exit.h"
#include "core/random.h"
#include "cup/cup_driver.h"
#include "cup/cup_state.h"
#include "display/console/console.h"
#include "host/host.h"
#include "jump/jump.h"
#include "shell/game_data.h"

namespace hop::testing {

using Screen = std::array<Cell, kTextColumns * kTextRows>;

class QueueHost final : public Host {
 public:
  std::deque<Key> keys;
  std::vector<Screen> screens;  // the text screen at each blocking key wait
  std::vector<int> tones;       // every Tone(hz) call, 0 for silence
  int pausedMs = 0;

  void PollKeys() override {}
  void WaitForKey() override {
    screens.push_back(Console().cells);
    if (keys.empty()) ExitProgram(3, ExitKind::InputExhausted);
    hop::TypeKey(keys.front());
    keys.pop_front();
  }
  std::int64_t RetraceCount() override { return retrace_; }
  void WaitUntilRetrace(std::int64_t n) override {
    if (n > retrace_) retrace_ = n;
  }
  void Pause(int ms) override { pausedMs += ms; }
  void Tone(int hz) override { tones.push_back(hz); }

  // Queues the bytes of a code page 437 text, one key each.
  void Type(std::string_view text) {
    for (char ch : text) keys.push_back(Key{static_cast<std::uint8_t>(ch), 0});
  }
  void TypeLine(std::string_view text) {
    Type(text);
    keys.push_back(Key{kKeyEnter, 0});
  }
  void Press(std::uint8_t ch) { keys.push_back(Key{ch, 0}); }

 private:
  std::int64_t retrace_ = 0;
};

// The characters of `length` cells from (column, row) of a screen.
inline std::string TextAt(const Screen& screen, int column, int row, int length) {
  std::string text;
  for (int i = 0; i < length; ++i)
    text.push_back(static_cast<char>(screen[(row - 1) * kTextColumns + column - 1 + i].ch));
  return text;
}
inline std::string TextAt(int column, int row, int length) {
  return TextAt(Console().cells, column, row, length);
}
inline std::uint8_t AttrAt(const Screen& screen, int column, int row) {
  return screen[(row - 1) * kTextColumns + column - 1].attr;
}
inline std::uint8_t AttrAt(int column, int row) { return Console().At(column, row).attr; }
inline constexpr std::uint8_t Attr(int text, int back) {
  return static_cast<std::uint8_t>((back << 4) | text);
}
inline constexpr std::uint8_t kBlink = 0x80;

// The jump double: adds the player's chosen score in rounds 1 and 2 of the
// cup, as the real jump does, and keeps a log of the jumps.
struct JumpRecord {
  int player, competition, round;
  int jumper1Score;  // computer jumper 1's score when the jump began
  bool operator==(const JumpRecord&) const = default;
};
inline std::array<std::int16_t, 5> gJumpScore{};
inline std::vector<JumpRecord> gJumps;
inline void DoubleJump(std::uint8_t player) {
  gJumps.push_back({player, CompetitionNumber, RoundNumber, CompetitionScores[1]});
  if (PracticeMode == 0 && RoundNumber != -1)
    CompetitionScores[51 - player] =
        static_cast<std::int16_t>(CompetitionScores[51 - player] + gJumpScore[player]);
}

// Fresh tables, console and test host for every case.
class ScreenTest : public ::testing::Test {
 protected:
  QueueHost host;

  void SetUp() override {
    ResetGameData();
    ResetCupState();
    ResetConsoleDevice();
    for (int b = 1; b <= 4; ++b) DefaultPlayerNames[b] = Roster[46 + b];
    SetRandomConstant(std::nullopt);
    SeedRandom(1);
    gJumpScore.fill(0);
    gJumps.clear();
    CupJumpDriver = DoubleJump;
    SetHost(&host);
  }
  void TearDown() override {
    SetHost(nullptr);
    SetRandomConstant(std::nullopt);
    CupJumpDriver = MakeJump;
  }

  // Runs a screen; true when it returned, false when it waited for a key
  // after the queue ran out.
  template <typename F>
  bool Run(F&& screen) {
    try {
      screen();
      return true;
    } catch (const ProgramExit& e) {
      EXPECT_EQ(e.kind, ExitKind::InputExhausted);
      return false;
    }
  }
};

}  // namespace hop::testing
