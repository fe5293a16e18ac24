#pragma once
// For the tests of the cup's and the menus' screens: the shared test host
// (it keeps the screen at each key wait), and a jump double for the cup.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "../test_support.h"
#include "cup/cup_driver.h"

namespace hop::testing {

// The attribute of text colour `text` on background `back`.
inline constexpr std::uint8_t Colours(int text, int back) {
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
inline std::uint8_t DoubleJump(std::uint8_t player) {
  gJumps.push_back({player, CompetitionNumber, RoundNumber, CompetitionScores[1]});
  if (PracticeMode == 0 && RoundNumber != -1)
    CompetitionScores[JumperOfPlayer(player)] =
        static_cast<std::int16_t>(CompetitionScores[JumperOfPlayer(player)] + gJumpScore[player]);
  return 0;
}

// A top ten of entries "E1" … "E10" with 400, 380, …, 220 points.
inline void FillTopTen() {
  for (int e = 1; e <= 10; ++e)
    TopTen[e] = TopTenEntry{"E" + std::to_string(e), static_cast<std::uint8_t>(e),
                            static_cast<std::int16_t>(420 - 20 * e)};
}

// Fresh tables, console and keys for every case (SetUp again starts a new
// case inside a table-driven test) and the start-up's default names; the
// cup's tests play it with the jump double.
class ScreenTest : public GameTest {
 protected:
  void SetUp() override {
    ResetProgramState();
    SeedRandom(1);
    host.queue.clear();
    host.screens.clear();
    host.tones.clear();
    host.pausedMs = 0;
    for (int b = 1; b <= 4; ++b) DefaultPlayerNames[b] = Roster[46 + b];
    gJumpScore.fill(0);
    gJumps.clear();
  }

  void Press(std::uint8_t ch) { host.Type(Key{ch, 0}); }
  void TypeLine(std::string_view text) {
    host.Type(text);
    Press(kKeyEnter);
  }
  // Runs a screen; true when it returned, false when it waited for a key
  // after the keys ran out.
  template <typename F>
  bool Run(F&& screen) {
    return ExitStatusOf(screen) == -1;
  }
};

}  // namespace hop::testing
