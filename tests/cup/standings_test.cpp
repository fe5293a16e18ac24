/*
 * Checks of AwardCupPoints and ShowCupStatistics: the cup points for each competition place, the
 * tie rule of the standings, the standings, statistics and final-standings screens, and the key
 * handed back to the driver. FinishCompetition fakes a finished board in ResultsOrder. Each test
 * queues the keys the screens wait for, runs the screen through Run, then reads host.screens, the
 * cup tables and sometimes the trace.
 */
#include "cup/standings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/cp437.h"
#include "core/trace.h"
#include "cup_test_support.h"

namespace hop {
namespace {

using namespace hop::testing;

class StandingsTest : public ScreenTest {
 protected:
  // Competition c finished with jumper i in place i, except where `places` says.
  void FinishCompetition(int c, std::initializer_list<std::pair<int, int>> places = {}) {
    CompetitionNumber = static_cast<std::int16_t>(c);
    for (int i = 1; i <= 50; ++i) ResultsOrder[i] = static_cast<std::uint8_t>(i);
    // Each pair moves `jumper` to `place`, and the jumper's old slot takes whoever stood at
    // `place`, so ResultsOrder stays a permutation of 1 … 50. For example, {15, 50} puts jumper 50
    // in slot 15 and jumper 15 in slot 50.
    for (auto [place, jumper] : places) {
      for (int i = 1; i <= 50; ++i)
        if (ResultsOrder[i] == jumper) ResultsOrder[i] = ResultsOrder[place];
      ResultsOrder[place] = static_cast<std::uint8_t>(jumper);
    }
  }
};

TEST_F(StandingsTest, PlacesOneToFifteenGetCupPoints) {
  // Points for places 1 … 16, with index 0 unused. Place 15 is the last that scores, and place 16
  // gets 0.
  const int expected[] = {0, 30, 25, 22, 20, 18, 16, 14, 12, 10, 8, 6, 4, 3, 2, 1, 0};
  for (int playerPlace : {15, 16}) {
    SCOPED_TRACE(playerPlace);
    // The loop does not rerun SetUp, so the cup tables are reset for each case.
    Cup = CupState{};
    FinishCompetition(1, {{playerPlace, 50}});
    Press(' ');
    ASSERT_TRUE(Run(AwardCupPoints));
    for (int place = 1; place <= 16; ++place)
      EXPECT_EQ(CupPoints[ResultsOrder[place]], expected[place]) << "place " << place;
    // Only jumpers with points enter StandingsOrder, so 15 slots are filled and the rest stay 0.
    int listed = 0;
    for (int i = 1; i <= 50; ++i) listed += StandingsOrder[i] != 0;
    EXPECT_EQ(listed, 15);
    EXPECT_EQ(CupStatistics[1][1][kStatisticsPoints], expected[playerPlace]);
    // 15th is the last place in the standings; 16th is not in them at all.
    EXPECT_EQ(CupStatistics[1][1][kStatisticsCupPlace], playerPlace == 15 ? 15 : 50);
    EXPECT_EQ(PlayerRank[1], playerPlace == 15 ? 15 : 50);
  }
}

TEST_F(StandingsTest, EqualPointsListTheLowerJumperNumberFirst) {
  const TempDir temp;
  const auto file = temp / "trace.jsonl";
  ASSERT_TRUE(OpenTrace(file));
  PlayerCount = 2;
  // Before competition 2: jumper 30 has 25 points, jumper 10 has 30, the
  // player 1 (jumper 50) 22, jumper 3 20. Competition 2 gives jumper 30 a
  // win (30), jumper 10 second place (25), jumper 3 third (22), player 1
  // fourth (20): 55, 55, 42, 42.
  CupPoints[30] = 25;
  CupPoints[10] = 30;
  CupPoints[50] = 22;
  CupPoints[3] = 20;
  // Jumper 1 moves to place 30, jumper 2 to place 10 and jumper 4 to place 50. The other jumpers
  // who score get at most 18 (jumper 5 at place 5), which is below the 42s.
  FinishCompetition(2, {{1, 30}, {2, 10}, {3, 3}, {4, 50}});
  Press(' ');
  ASSERT_TRUE(Run(AwardCupPoints));
  CloseTrace();

  // Jumpers 10 and 30 tie on 55, and jumpers 3 and 50 tie on 42. In each pair the lower jumper
  // number comes first.
  EXPECT_EQ(StandingsOrder[1], 10);
  EXPECT_EQ(StandingsOrder[2], 30);
  EXPECT_EQ(StandingsOrder[3], 3);
  EXPECT_EQ(StandingsOrder[4], 50);
  EXPECT_EQ(PlayerRank[1], 4);
  EXPECT_EQ(CupStatistics[1][2][kStatisticsCupPlace], 4);
  // The statistics keep this competition's points (20 for fourth place), not the cup total of 42.
  EXPECT_EQ(CupStatistics[1][2][kStatisticsPoints], 20);
  // Player 2 has no points: not listed, cup place 50, rank as the jumper number.
  EXPECT_EQ(PlayerRank[2], 49);
  EXPECT_EQ(CupStatistics[2][2][kStatisticsCupPlace], 50);

  std::stringstream text;
  text << std::ifstream(file).rdbuf();
  // rfind from position 0 returning 0 checks that the trace starts with the standings event and
  // this order.
  EXPECT_EQ(text.str().rfind("{\"event\":\"standings\",\"competition\":2,\"order\":[10,30,3,50,", 0), 0u)
      << text.str();
}

TEST_F(StandingsTest, StandingsScreenShowsPlacesAndPointsOnRed) {
  PlayerCount = 2;
  // Jumper 49, player 2's jumper, takes place 2. Jumper 2 moves to place 49, where it gets no
  // points.
  FinishCompetition(7, {{2, 49}});
  Press(' ');
  ASSERT_TRUE(Run(AwardCupPoints));
  const Screen& s = host.screens.at(0);
  const std::string_view title = "              --- PEMMARICUPIN TILANNE 7:n osakilpailun jälkeen ---"_cp;
  EXPECT_EQ(TextAt(s, 1, 1, static_cast<int>(title.size())), title);
  // The title is white (15) on red (4).
  EXPECT_EQ(AttrAt(s, 15, 1), Colours(15, 4));
  EXPECT_EQ(TextAt(s, 1, 2, 80), std::string(80, '*'));
  const struct {
    int column, row;
    std::string text;
    std::uint8_t attr;
  } cells[] = {
      {2, 3, "1. " + Roster[1], Colours(7, 4)},
      {22, 3, "30", Colours(7, 4)},
      {2, 4, "2. " + Roster[49], Colours(15, 4)},
      {22, 4, "25", Colours(15, 4)},
      {2, 17, "15. " + Roster[15], Colours(7, 4)},
      {22, 17, "1", Colours(7, 4)},
      {1, 25, "ESC - lopettaa, T - MCtilastot ", Colours(4, 7)},
  };
  for (const auto& c : cells) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(TextAt(s, c.column, c.row, static_cast<int>(c.text.size())), c.text);
    EXPECT_EQ(AttrAt(s, c.column, c.row), c.attr);
  }
  // Only the 15 scoring jumpers are listed, so row 18 is empty.
  EXPECT_EQ(TextAt(s, 1, 18, 80), std::string(80, ' '));
  EXPECT_EQ(PlayerRank[2], 2);
  // Player 1's jumper 50 stayed at place 50 with no points, so its rank is 50.
  EXPECT_EQ(PlayerRank[1], 50);
}

TEST_F(StandingsTest, TOpensTheStatisticsWhoseKeyTheDriverSees) {
  const struct {
    const char* what;
    std::vector<std::uint8_t> keys;
    bool statistics;
    std::uint8_t lastKey;
  } cases[] = {
      {"T, then Esc on the statistics", {'T', kKeyEsc}, true, kKeyEsc},
      {"t, then Enter", {'t', kKeyEnter}, true, kKeyEnter},
      {"Esc on the standings", {kKeyEsc}, false, kKeyEsc},
      {"any other key", {'s'}, false, 's'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Cup = CupState{};
    host.screens.clear();
    FinishCompetition(5);
    for (auto key : c.keys) Press(key);
    std::uint8_t closingKey = 0;
    ASSERT_TRUE(Run([&] { closingKey = AwardCupPoints(); }));
    // Opening the statistics adds a second screen, and the key that closes it is the one returned.
    ASSERT_EQ(host.screens.size(), c.statistics ? 2u : 1u);
    if (c.statistics) {
      EXPECT_EQ(TextAt(host.screens[1], 25, 1, 27), "--- PEMMARICUP TILASTOT ---");
    }
    EXPECT_EQ(closingKey, c.lastKey);
  }
}

TEST_F(StandingsTest, StatisticsShowWinsInWhiteAndTheCupLeadBlinking) {
  PlayerCount = 2;
  CompetitionNumber = 4;
  // Competitions 1 … 4 used hills 0 … 3, so their rows name HillTable[0] … HillTable[3].
  for (int k = 1; k <= 4; ++k) CupStatistics[0][k][kStatisticsHill] = static_cast<std::uint8_t>(k - 1);
  // Competition 4: player 1 wins and leads the cup; player 2 is second, cup place 3.
  auto set = [](int p, int k, int place, int points, int cupPlace) {
    CupStatistics[p][k][kStatisticsPlace] = static_cast<std::uint8_t>(place);
    CupStatistics[p][k][kStatisticsPoints] = static_cast<std::uint8_t>(points);
    CupStatistics[p][k][kStatisticsCupPlace] = static_cast<std::uint8_t>(cupPlace);
  };
  set(1, 3, 20, 0, 2);
  set(1, 4, 1, 30, 1);
  set(2, 4, 2, 25, 3);
  // The totals row reads the players' cup points from jumpers 50 and 49 and the cup places from
  // PlayerRank.
  CupPoints[50] = 112;
  CupPoints[49] = 61;
  PlayerRank[1] = 1;
  PlayerRank[2] = 3;
  Press(' ');
  ASSERT_TRUE(Run(ShowCupStatistics));
  const Screen& s = host.screens.at(0);

  // Ordinary cells are colour 11 on 2. A win is white (15) on 2. A cup place of 1 adds the blink
  // bit.
  const std::uint8_t cyan = Colours(11, 2), white = Colours(15, 2), blinking = Colours(15, 2) | kBlink;
  const struct {
    int column, row;
    std::string text;
    std::uint8_t attr;
  } cells[] = {
      {1, 1, "                        --- PEMMARICUP TILASTOT ---", white},
      {1, 2, std::string(80, '*'), white},
      {1, 3, "Osakilp.      Sij.Pis. PC      Sij.Pis. PC", white},
      {15, 4, Roster[50], Colours(14, 2)},
      {32, 4, Roster[49], Colours(14, 2)},
      {1, 5, "1. " + HillTable[0].Name, cyan},
      {1, 8, "4. " + HillTable[3].Name, cyan},
      {15, 7, "20.", cyan},  // competition 3: neither a win nor the lead
      {19, 7, "0", cyan},
      {24, 7, "2.", cyan},
      {15, 8, "1.", white},  // competition 4: a win
      {19, 8, "30", white},
      {24, 8, "1.", blinking},  // and the cup lead
      {32, 8, "2.", cyan},
      {36, 8, "25", cyan},
      {41, 8, "3.", cyan},
      {1, 9, std::string(80, '-'), white},
      {1, 10, std::string("Yhteensä:    "_cp), white},
      {19, 10, "112", blinking},  // the leader's totals blink
      {24, 10, "1.", blinking},
      {36, 10, "61", white},
      {41, 10, "3.", white},
  };
  for (const auto& c : cells) {
    SCOPED_TRACE(::testing::Message() << c.column << "," << c.row << " " << c.text);
    EXPECT_EQ(TextAt(s, c.column, c.row, static_cast<int>(c.text.size())), c.text);
    EXPECT_EQ(AttrAt(s, c.column, c.row), c.attr);
  }
  // The separator follows the row of the current competition (4) and the totals sit below it, so
  // row 11 is empty.
  EXPECT_EQ(TextAt(s, 1, 11, 80), std::string(80, ' '));
}

TEST_F(StandingsTest, FinalStandingsKeepTheBoardPlaceOfAPlayerWithoutPoints) {
  PlayerCount = 2;
  // With every entry at 1000 points the season's 30 cannot enter the top ten, so no top-ten screen
  // follows.
  for (auto& e : TopTen) e.Points = 1000;  // nobody enters the top ten here
  CupStatistics[2][15][kStatisticsCupPlace] = 0;
  // Player 1's jumper 50 wins the last competition.
  FinishCompetition(15, {{1, 50}});
  PlayerRank[2] = 23;  // player 2's place on the last board; never a cup point
  Press(' ');
  Press(' ');
  ASSERT_TRUE(Run(AwardCupPoints));
  // The first space closes the final standings and the second closes the statistics.
  ASSERT_EQ(host.screens.size(), 2u);  // final standings, statistics
  const Screen& final = host.screens[0];
  const std::string title = "                       --- PEMMARICUPIN LOPPUTILANNE ---";
  EXPECT_EQ(TextAt(final, 1, 1, static_cast<int>(title.size())), title);
  EXPECT_EQ(AttrAt(final, 1, 1), Colours(15, 3));
  EXPECT_EQ(TextAt(final, 2, 3, 3 + static_cast<int>(Roster[50].size())), "1. " + Roster[50]);
  EXPECT_EQ(AttrAt(final, 2, 3), Colours(15, 3));
  EXPECT_EQ(AttrAt(final, 2, 4), Colours(14, 3));  // computer jumpers in yellow
  EXPECT_EQ(PlayerRank[1], 1);
  EXPECT_EQ(PlayerRank[2], 23);
  // Player 2 never scored, so its rank stays at its board place of 23 and its cup place in the
  // statistics stays 0.
  EXPECT_EQ(CupStatistics[2][15][kStatisticsCupPlace], 0);

  // The statistics' last row and totals: 15 competitions, separator on 20.
  const Screen& stats = host.screens[1];
  // With 15 competitions the rows reach row 19, the separator moves to row 20 and the totals to
  // row 21.
  EXPECT_EQ(TextAt(stats, 1, 19, 4), "15. ");
  EXPECT_EQ(TextAt(stats, 1, 20, 80), std::string(80, '-'));
  // Player 2's column shows "0." from the untouched cup place. Its totals show 0 points and the
  // rank 23.
  EXPECT_EQ(TextAt(stats, 41, 19, 2), "0.");
  EXPECT_EQ(TextAt(stats, 36, 21, 1), "0");
  EXPECT_EQ(TextAt(stats, 41, 21, 3), "23.");
}

}  // namespace
}  // namespace hop
