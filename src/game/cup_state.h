#pragma once
// The season state the cup, the jump driver, free practice and the main
// menu share. All zero at program start.
#include <array>
#include <cstdint>

#include "game/game_data.h"

namespace hop {

struct CupStatisticsEntry {
  std::uint8_t field[4] = {0, 0, 0, 0};  // fields 1 … 3 (index 0 unused)
};

extern std::int16_t CompetitionNumber;
extern std::int16_t RoundNumber;
extern std::int16_t NumberOfHills;
extern std::int16_t HillIndex;
extern std::uint8_t PracticeMode;
extern std::array<std::int16_t, 51> CompetitionScores;  // 0 … 50, [0] stays 0
extern std::array<std::uint8_t, 51> ResultsOrder;       // 1 … 50
extern std::array<std::int16_t, 51> CupPoints;          // 0 … 50, [0] stays 0
extern std::array<std::uint8_t, 51> StandingsOrder;     // 1 … 50
extern std::array<std::uint8_t, 5> StartingOrder;       // 1 … 4
extern std::array<std::uint8_t, 5> PlayerRank;          // 1 … 4
// [row 0 … 4][competition 1 … 15][field 1 … 3]
extern std::uint8_t CupStatistics[5][16][4];

// Jumper numbers: with n players, 1 … 50 − n are computer jumpers (a lower
// number is a stronger jumper) and player p is jumper 51 − p.
constexpr int kCupCompetitions = 15;
constexpr int kStatisticsPoints = 1;  // CupStatistics fields of a player's row
constexpr int kStatisticsCupPlace = 2;
constexpr int kStatisticsPlace = 3;
constexpr int kStatisticsHill = 1;  // the competition row's field

// Player p (0 the practice player, 1 … 4 the cup's players) and the jumper
// he is, both ways.
constexpr int JumperOfPlayer(int player) { return kJumpers + 1 - player; }
constexpr int PlayerOfJumper(int jumper) { return kJumpers + 1 - jumper; }
static_assert(JumperOfPlayer(0) == kPracticeJumper);
// True when jumper j is one of the PlayerCount players.
bool IsPlayerJumper(int jumper);

void ResetCupState();

}  // namespace hop
