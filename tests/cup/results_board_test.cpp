/*
 * Checks of SortResults: the order it leaves in ResultsOrder, the board it draws, the players'
 * places it copies into PlayerRank and the statistics, and the trace event it writes. Each test
 * sets CompetitionScores and queues one key so the board's key wait returns. It then runs the
 * screen through Run and reads host.screens or the trace file.
 */
#include "cup/results_board.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numeric>
#include <sstream>

#include "core/trace.h"
#include "cup_test_support.h"
#include "game/helpers.h"

namespace hop {
namespace {

using namespace hop::testing;
using ResultsBoardTest = ScreenTest;

// Slot 0 of ResultsOrder is skipped. Places 1 … 50 are copied out so they compare directly with a
// vector of jumper numbers.
std::vector<int> Order() { return {ResultsOrder.begin() + 1, ResultsOrder.end()}; }

TEST_F(ResultsBoardTest, SortsByScoreWithTiesInJumperOrderAndNegativesLast) {
  const struct {
    const char* what;
    std::function<int(int)> score;
  } cases[] = {
      {"all zero", [](int) { return 0; }},
      {"all the same negative score", [](int) { return -48; }},
      {"rising with the jumper number", [](int j) { return j; }},
      {"ties, zeros and negatives mixed", [](int j) { return ((j * 37) % 11 - 4) * 50; }},
      {"one negative among zeros", [](int j) { return j == 3 ? -5 : 0; }},
      {"one positive among negatives", [](int j) { return j == 50 ? 7 : -1 - j % 3; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The loop does not rerun SetUp, so the cup tables are reset here for each case.
    Cup = CupState{};
    for (int j = 1; j <= 50; ++j) CompetitionScores[j] = static_cast<std::int16_t>(c.score(j));
    // Without a queued key the board would wait, and Run would return false.
    Press(' ');
    ASSERT_TRUE(Run(SortResults));

    // Descending score; among equal scores the lower jumper number first.
    std::vector<int> expected(50);
    std::iota(expected.begin(), expected.end(), 1);
    // stable_sort over jumpers 1 … 50 keeps equal scores in jumper order. Plain comparison puts
    // negative scores below zeros, which is the rule under test.
    std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) { return c.score(a) > c.score(b); });
    EXPECT_EQ(Order(), expected);
  }
}

TEST_F(ResultsBoardTest, ShowsThreeColumnsWithThePlayersInWhite) {
  PlayerCount = 4;
  CompetitionNumber = 3;
  RoundNumber = 2;
  // Jumper j scores 2000 − 10·j, so place i is jumper i; the players (47 … 50)
  // are places 47 … 50, except player 3 (jumper 48), who wins.
  for (int j = 1; j <= 50; ++j) CompetitionScores[j] = static_cast<std::int16_t>(2000 - 10 * j);
  CompetitionScores[48] = 3000;
  // Jumper 46 at −48 drops to place 50 and prints as "-4.8". The board shows scores in tenths:
  // jumper 1's 1990 is "199.0".
  CompetitionScores[46] = -48;
  Press('x');
  std::uint8_t closingKey = 0;
  ASSERT_TRUE(Run([&] { closingKey = SortResults(); }));
  const Screen& board = host.screens.at(0);

  EXPECT_EQ(TextAt(board, 1, 1, 56), "             --- TULOSTAULU --- Osakilpailu 3 Kierros 2 ");
  EXPECT_EQ(TextAt(board, 1, 2, 80), std::string(80, '-'));
  // Places 1–20 stand in column 2, places 21–40 in column 29 and places 41–50 in column 56, each
  // group starting on row 3. The score sits 20 columns right of the name. Place 47 is row 9 and
  // jumper 47, because jumper 46 fell to last.
  const struct {
    int place, column, row;
    int jumper;
    std::string score;
    std::uint8_t attr;
  } rows[] = {
      {1, 2, 3, 48, "300.0", Colours(15, 1)},    {2, 2, 4, 1, "199.0", Colours(7, 1)},
      {20, 2, 22, 19, "181.0", Colours(7, 1)},   {21, 29, 3, 20, "180.0", Colours(7, 1)},
      {41, 56, 3, 40, "160.0", Colours(7, 1)},   {47, 56, 9, 47, "153.0", Colours(15, 1)},
      {48, 56, 10, 49, "151.0", Colours(15, 1)}, {49, 56, 11, 50, "150.0", Colours(15, 1)},
      {50, 56, 12, 46, "-4.8", Colours(7, 1)},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.place);
    const std::string text = std::to_string(r.place) + ". " + Roster[r.jumper];
    EXPECT_EQ(TextAt(board, r.column, r.row, static_cast<int>(text.size())), text);
    EXPECT_EQ(TextAt(board, r.column + 20, r.row, static_cast<int>(r.score.size())), r.score);
    EXPECT_EQ(AttrAt(board, r.column, r.row), r.attr);
    EXPECT_EQ(AttrAt(board, r.column + 20, r.row), r.attr);
  }
  // Nothing below the columns; the key closes the board.
  EXPECT_EQ(TextAt(board, 1, 23, 80), std::string(80, ' '));
  // SortResults returns the key that closed the board.
  EXPECT_EQ(closingKey, 'x');

  // The players' places go to their ranks and the statistics.
  const int places[5] = {0, 49, 48, 1, 47};
  for (int p = 1; p <= 4; ++p) {
    EXPECT_EQ(PlayerRank[p], places[p]) << "player " << p;
    EXPECT_EQ(CupStatistics[p][3][kStatisticsPlace], places[p]) << "player " << p;
  }
}

TEST_F(ResultsBoardTest, TracesTheOrderAndScores) {
  const TempDir temp;
  const auto file = temp / "trace.jsonl";
  ASSERT_TRUE(OpenTrace(file));
  CompetitionNumber = 2;
  RoundNumber = 1;
  // Jumper 50 leads with 999 and the rest score −j, so the order is 50 then 1 … 49, and the scores
  // follow the same order.
  for (int j = 1; j <= 50; ++j) CompetitionScores[j] = static_cast<std::int16_t>(j == 50 ? 999 : -j);
  Press(' ');
  ASSERT_TRUE(Run(SortResults));
  CloseTrace();

  std::string order = "50", scores = "999";
  for (int j = 1; j <= 49; ++j) {
    order += "," + std::to_string(j);
    scores += "," + std::to_string(-j);
  }
  std::stringstream text;
  text << std::ifstream(file).rdbuf();
  // The trace holds exactly one line: the results event with the order and the scores in board
  // order.
  EXPECT_EQ(text.str(), "{\"event\":\"results\",\"competition\":2,\"round\":1,\"order\":[" + order +
                            "],\"scores\":[" + scores + "]}\n");
}

}  // namespace
}  // namespace hop
