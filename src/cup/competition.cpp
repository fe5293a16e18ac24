#include "cup/competition.h"

#include "core/random.h"
#include "game/cup_state.h"
#include "game/game_data.h"

namespace hop {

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
