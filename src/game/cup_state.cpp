#include "game/cup_state.h"

#include <cstring>

#include "game/game_data.h"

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

bool IsPlayerJumper(int jumper) { return jumper >= JumperOfPlayer(PlayerCount) && jumper <= kJumpers; }

}  // namespace hop
