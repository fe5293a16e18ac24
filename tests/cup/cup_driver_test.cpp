#include "cup/cup_driver.h"

#include <gtest/gtest.h>

#include "core/cp437.h"
#include "cup/standings.h"
#include "cup_test_support.h"
#include "shell/main_menu.h"
#include "shell/screens.h"

namespace hop {
namespace {

using namespace hop::testing;

class CupDriverTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    FillTopTen();
  }
  // The keys of one competition: the two results boards, then the standings.
  void Competition(std::initializer_list<std::uint8_t> standingsKeys = {' '}) {
    Press(' ');
    Press(' ');
    for (auto key : standingsKeys) Press(key);
  }
  int CompetitionsPlayed() const { return gJumps.empty() ? 0 : gJumps.back().competition; }
  // Plays the cup with the jump double; true when it returned (not waiting
  // for a key), with the key that ended the season in seasonEnd.
  bool RunSeason() {
    return Run([this] { seasonEnd = RunCup(DoubleJump); });
  }
  std::uint8_t seasonEnd = 0;
};

TEST_F(CupDriverTest, OnlyExactlyKEndsTheSeason) {
  const struct {
    const char* answer;
    bool ends;
  } cases[] = {{"k", true},   {"K", true},   {"e", false}, {"", false},
               {"kk", false}, {"k ", false}, {" k", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << '"' << c.answer << '"');
    SetUp();
    host.screens.clear();
    Competition({kKeyEsc});
    TypeLine(c.answer);
    Competition({kKeyEsc});  // a second competition, then "k"
    TypeLine("k");
    ASSERT_TRUE(RunSeason());
    EXPECT_EQ(CompetitionsPlayed(), c.ends ? 1 : 2);
    EXPECT_EQ(seasonEnd, kKeyEsc);
    host.queue.clear();
  }
  // The question stands on the last row in white on cyan.
  const Screen& asked = host.screens.back();
  EXPECT_EQ(TextAt(asked, 1, 25, 32), "Joko riitti PemmariCup? (k/e): k");
  EXPECT_EQ(AttrAt(asked, 1, 25), Colours(15, 3));
}

TEST_F(CupDriverTest, PlaysTheRoundsInStartingOrderAfterTheComputerScores) {
  // Computer jumpers are at their weakest (jumper 1 scores 1077 a round);
  // player p scores 2000 − 10·p, so player 1 wins and player 4 is fourth.
  SetRandomConstant(99999);
  PlayerCount = 4;
  for (int p = 1; p <= 4; ++p) gJumpScore[p] = static_cast<std::int16_t>(2000 - 10 * p);
  for (bool trial : {true, false}) {
    SCOPED_TRACE(trial ? "trial round on" : "trial round off");
    gJumps.clear();
    Settings.TrialRound = trial;
    Competition();
    Competition({kKeyEsc});
    TypeLine("k");
    ASSERT_TRUE(RunSeason());

    std::vector<JumpRecord> expected;
    for (int c = 1; c <= 2; ++c) {
      // Competition 1 goes by player number; competition 2 by the standings,
      // worst first; round 2 by the round-1 board, worst first.
      const std::vector<int> early = c == 1 ? std::vector<int>{1, 2, 3, 4} : std::vector<int>{4, 3, 2, 1};
      if (trial)
        for (int p : early) expected.push_back({p, c, -1, 0});  // no computer scores yet
      for (int p : early) expected.push_back({p, c, 1, 1077});
      for (int p : {4, 3, 2, 1}) expected.push_back({p, c, 2, 2154});
    }
    EXPECT_EQ(gJumps, expected);
    EXPECT_EQ(CupPoints[50], 60);
    EXPECT_EQ(CupPoints[47], 40);
  }
}

TEST_F(CupDriverTest, AWholeSeasonEndsWithFinalStandingsStatisticsAndTopTen) {
  SetRandomConstant(999);
  gJumpScore[1] = 1200;  // 2400 a competition beats every computer jumper
  for (int c = 1; c <= 14; ++c) Competition();
  // Competition 15: boards, final standings, statistics, the top ten closed
  // with Esc: the question comes once more and the season ends anyway.
  Competition({' ', ' ', kKeyEsc});
  TypeLine("e");
  ASSERT_TRUE(RunSeason());
  EXPECT_TRUE(host.queue.empty());
  EXPECT_EQ(CompetitionsPlayed(), 15);

  EXPECT_EQ(CupPoints[50], 450);
  EXPECT_EQ(PlayerRank[1], 1);
  EXPECT_EQ(TopTen[1], (TopTenEntry{Roster[50], 1, 450}));
  EXPECT_EQ(TopTen[10].Name, "E9");
  for (int k = 1; k <= 15; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(CupStatistics[0][k][kStatisticsHill], k - 1);
    EXPECT_EQ(CupStatistics[1][k][kStatisticsPlace], 1);
    EXPECT_EQ(CupStatistics[1][k][kStatisticsPoints], 30);
    EXPECT_EQ(CupStatistics[1][k][kStatisticsCupPlace], 1);
  }

  // 15 × 3 screens before the last competition's final standings.
  const std::size_t finalStandings = 14 * 3 + 2;
  ASSERT_GE(host.screens.size(), finalStandings + 3);
  EXPECT_EQ(TextAt(host.screens[finalStandings], 24, 1, 33), "--- PEMMARICUPIN LOPPUTILANNE ---");
  const Screen& stats = host.screens[finalStandings + 1];
  EXPECT_EQ(TextAt(stats, 1, 19, 4 + static_cast<int>(HillTable[14].Name.size())),
            "15. " + HillTable[14].Name);
  EXPECT_EQ(TextAt(stats, 1, 21, 25), "Yhteensä:         450  1."_cp);
  EXPECT_EQ(AttrAt(stats, 19, 21), Colours(15, 2) | kBlink);
  EXPECT_EQ(TextAt(host.screens[finalStandings + 2], 33, 20, 11), "Hallelujah!");
}

TEST_F(CupDriverTest, ASeasonEndedEarlyLeavesTheTopTenAndItsStandingsForTheMenu) {
  SetRandomConstant(999);
  gJumpScore[1] = 1200;
  const auto topTen = TopTen;
  Competition();
  Competition();
  Competition({'T', kKeyEsc});  // Esc on the statistics counts as on the standings
  TypeLine("k");
  ASSERT_TRUE(RunSeason());
  EXPECT_EQ(CompetitionsPlayed(), 3);
  EXPECT_EQ(TopTen, topTen);
  EXPECT_EQ(CupPoints[50], 90);
  EXPECT_EQ(PlayerRank[1], 1);

  // The main menu's previous-season panel (columns 3 … 38, rows 16 … 24).
  DrawMainMenu();
  const std::string line = "     1. " + Roster[50];
  EXPECT_EQ(TextAt(3, 20, static_cast<int>(line.size())), line);
  EXPECT_EQ(TextAt(28, 20, 2), "90");
}

}  // namespace
}  // namespace hop
