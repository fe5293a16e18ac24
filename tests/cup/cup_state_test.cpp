#include "game/cup_state.h"

#include <gtest/gtest.h>

#include <vector>

#include "cup/competition.h"
#include "cup_test_support.h"

namespace hop {
namespace {

using testing::ScreenTest;
using CupStateTest = ScreenTest;

TEST_F(CupStateTest, StartingOrderPutsTheWorstRankedFirst) {
  const struct {
    const char* what;
    int competition, round, players;
    std::array<int, 5> ranks;  // PlayerRank 1 … 4 before the call
    std::vector<int> order;
  } cases[] = {
      {"competition 1, trial round: by player number", 1, -1, 3, {0, 7, 3, 1, 0}, {1, 2, 3}},
      {"competition 1, round 1: by player number", 1, 1, 4, {0, 0, 0, 0, 0}, {1, 2, 3, 4}},
      {"round 2: worst placed of round 1 first", 3, 2, 2, {0, 12, 5, 0, 0}, {1, 2}},
      {"round 2 of competition 1 keeps the board's places", 1, 2, 2, {0, 3, 30, 0, 0}, {2, 1}},
      {"no cup points yet jumps before a cup place", 6, 1, 2, {0, 3, 49, 0, 0}, {2, 1}},
      {"players without points: player 1 before player 2", 6, -1, 3, {0, 50, 49, 2, 0}, {1, 2, 3}},
      {"shared rank: lower player number first, everybody once", 9, 1, 3, {0, 5, 47, 47, 0}, {2, 3, 1}},
      {"one player", 4, 1, 1, {0, 17, 0, 0, 0}, {1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CompetitionNumber = static_cast<std::int16_t>(c.competition);
    RoundNumber = static_cast<std::int16_t>(c.round);
    PlayerCount = static_cast<std::uint8_t>(c.players);
    for (int p = 1; p <= 4; ++p) PlayerRank[p] = static_cast<std::uint8_t>(c.ranks[p]);
    SetStartingOrder();
    std::vector<int> order;
    for (int k = 1; k <= c.players; ++k) order.push_back(StartingOrder[k]);
    EXPECT_EQ(order, c.order);
  }
  // The first competition's early rounds rank the players as their jumper numbers.
  CompetitionNumber = 1;
  RoundNumber = -1;
  PlayerCount = 3;
  SetStartingOrder();
  EXPECT_EQ(PlayerRank[1], 50);
  EXPECT_EQ(PlayerRank[3], 48);
}

TEST_F(CupStateTest, ComputerJumpersScoreWithinTheirNumbersRange) {
  // Random pinned low gives every computer jumper 1300; pinned high gives the
  // weakest round 1102 − 25·j (jumper 46 of four players −48, jumper 49 −123).
  const struct {
    int players;
    std::optional<std::uint32_t> constant;
    int jumper, score;
  } cases[] = {
      {4, 0, 1, 1300},     {4, 0, 46, 1300},     {1, 0, 49, 1300},    {4, 99999, 1, 1077},
      {4, 99999, 46, -48}, {1, 99999, 49, -123}, {1, 99999, 20, 602},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.players << " players, jumper " << c.jumper);
    PlayerCount = static_cast<std::uint8_t>(c.players);
    CompetitionScores.fill(500);
    CompetitionScores[0] = 0;
    SetRandomConstant(c.constant);
    ScoreComputerJumpers();
    EXPECT_EQ(CompetitionScores[c.jumper], 500 + c.score);  // added to what the jumper had
    // The players' entries are left to their jumps.
    EXPECT_EQ(CompetitionScores[JumperOfPlayer(c.players)], 500);
    EXPECT_EQ(CompetitionScores[50], 500);
    EXPECT_EQ(CompetitionScores[0], 0);
  }
}

TEST_F(CupStateTest, ComputerJumpersDrawTheirTwoNumbersInOrder) {
  // Replays depend on the draws: a then b, jumper by jumper upwards.
  PlayerCount = 2;
  SeedRandom(77);
  std::array<int, 51> expected{};
  for (int j = 1; j <= 48; ++j) {
    const int a = Random(200);
    const int b = Random(25 * j);
    expected[j] = 1300 - a - b;
  }
  SeedRandom(77);
  ScoreComputerJumpers();
  for (int j = 1; j <= 48; ++j) EXPECT_EQ(CompetitionScores[j], expected[j]) << "jumper " << j;
}

TEST_F(CupStateTest, SetUpCompetitionPicksTheHillAndClearsTheCompetition) {
  CompetitionScores.fill(9);
  ResultsOrder.fill(9);
  StandingsOrder.fill(9);
  CupPoints.fill(9);
  CompetitionNumber = 4;
  SetUpCompetition();
  EXPECT_EQ(NumberOfHills, 15);
  EXPECT_EQ(HillIndex, 3);
  EXPECT_EQ(CupStatistics[0][4][kStatisticsHill], 3);
  for (int j = 1; j <= 50; ++j) {
    EXPECT_EQ(CompetitionScores[j], 0);
    EXPECT_EQ(ResultsOrder[j], 0);
    EXPECT_EQ(StandingsOrder[j], 0);
    EXPECT_EQ(CupPoints[j], 9);  // the season's points stay
  }

  // Free practice before any season: no hill of its own, no statistics.
  Cup = CupState{};
  SetUpCompetition();
  EXPECT_EQ(HillIndex, -1);
  for (int k = 1; k <= 15; ++k) EXPECT_EQ(CupStatistics[0][k][kStatisticsHill], 0);
}

}  // namespace
}  // namespace hop
