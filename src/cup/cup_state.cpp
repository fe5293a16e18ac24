#include "cup/cup_state.h"

#include <cstring>

#include "core/random.h"
#include "shell/game_data.h"

namespace hop {

std::int16_t CompetitionNumber = 0;
std::int16_t RoundNumber = 0;
std::int16_t NumberOfHills = 0;
std::int16_t HillIndex = 0;
std::uint8_t PracticeMode = 0;
std::array<std::int16_t, 51> CompetitionScores{};
std::array<std::uint8_t, 51> ResultsOrder{};
std::array<std::int16_t, 51> CupPoints{};
std::array<std::uint8_t, 51> StandingsOrder{};
std::array<std::uint8_t, 5> StartingOrder{};
std::array<std::uint8_t, 5> PlayerRank{};
std::uint8_t CupStatistics[5][16][4] = {};

void ResetCupState() {
  CompetitionNumber = 0;
  RoundNumber = 0;
  NumberOfHills = 0;
  HillIndex = 0;
  PracticeMode = 0;
  CompetitionScores.fill(0);
  ResultsOrder.fill(0);
  CupPoints.fill(0);
  StandingsOrder.fill(0);
  StartingOrder.fill(0);
  PlayerRank.fill(0);
  std::memset(CupStatistics, 0, sizeof CupStatistics);
}

bool IsPlayerJumper(int jumper) { return jumper >= 51 - PlayerCount && jumper <= kJumpers; }

void SetUpCompetition() {
  const int c = CompetitionNumber;
  NumberOfHills = kHills;
  HillIndex = static_cast<std::int16_t>(c - 1);
  if (c >= 1 && c <= kCupCompetitions)
    CupStatistics[0][c][kStatisticsHill] = static_cast<std::uint8_t>(HillIndex);
  for (int j = 1; j <= kJumpers; ++j) {
    CompetitionScores[j] = 0;
    ResultsOrder[j] = 0;
    StandingsOrder[j] = 0;
  }
}

void SetStartingOrder() {
  const int n = PlayerCount;
  for (int k = 1; k <= 4; ++k) StartingOrder[k] = 1;
  // Before the first results board the players stand as their jumper numbers.
  if (CompetitionNumber == 1 && RoundNumber <= 1)
    for (int p = 1; p <= n; ++p) PlayerRank[p] = static_cast<std::uint8_t>(JumperOfPlayer(p));
  if (n <= 1) return;
  // The worst-ranked player jumps first, the best last. Two players can share
  // a rank only when one has no cup points yet and 47 jumpers have some; the
  // lower player number then jumps first, and every player still jumps once.
  for (int p = 1; p <= n; ++p) {
    int better = 0;
    int tiedAfter = 0;
    for (int q = 1; q <= n; ++q) {
      if (PlayerRank[q] < PlayerRank[p]) ++better;
      if (q > p && PlayerRank[q] == PlayerRank[p]) ++tiedAfter;
    }
    StartingOrder[n - better - tiedAfter] = static_cast<std::uint8_t>(p);
  }
}

void ScoreComputerJumpers() {
  for (int j = 1; j <= kJumpers - PlayerCount; ++j) {
    const int a = Random(200);
    const int b = Random(25 * j);
    // The scores are 16-bit signed sums.
    CompetitionScores[j] = static_cast<std::int16_t>(CompetitionScores[j] + 1300 - a - b);
  }
}

}  // namespace hop
