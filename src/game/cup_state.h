#pragma once
// The season state the cup, the jump driver, free practice and the main
// menu share.
#include <array>
#include <cstdint>

#include "game/game_data.h"

namespace hop {

// The season state: the competition and round in play, the cup's per-jumper
// tables and the players' places. All zero at program start.
struct CupState {
  std::int16_t CompetitionNumber = 0;
  std::int16_t RoundNumber = 0;
  std::int16_t NumberOfHills = 0;
  std::int16_t HillIndex = 0;
  std::uint8_t PracticeMode = 0;
  std::array<std::int16_t, 51> CompetitionScores{};  // 0 … 50, [0] stays 0
  std::array<std::uint8_t, 51> ResultsOrder{};       // 1 … 50
  std::array<std::int16_t, 51> CupPoints{};          // 0 … 50, [0] stays 0
  std::array<std::uint8_t, 51> StandingsOrder{};     // 1 … 50
  std::array<std::uint8_t, 5> StartingOrder{};       // 1 … 4
  std::array<std::uint8_t, 5> PlayerRank{};          // 1 … 4
  // [row 0 … 4][competition 1 … 15][field 1 … 3]
  std::uint8_t CupStatistics[5][16][4] = {};
};

// The season state. The code reaches each table by its own name; the record
// is what is reset or copied as a whole.
extern CupState Cup;
inline constexpr auto& CompetitionNumber = Cup.CompetitionNumber;
inline constexpr auto& RoundNumber = Cup.RoundNumber;
inline constexpr auto& NumberOfHills = Cup.NumberOfHills;
inline constexpr auto& HillIndex = Cup.HillIndex;
inline constexpr auto& PracticeMode = Cup.PracticeMode;
inline constexpr auto& CompetitionScores = Cup.CompetitionScores;
inline constexpr auto& ResultsOrder = Cup.ResultsOrder;
inline constexpr auto& CupPoints = Cup.CupPoints;
inline constexpr auto& StandingsOrder = Cup.StandingsOrder;
inline constexpr auto& StartingOrder = Cup.StartingOrder;
inline constexpr auto& PlayerRank = Cup.PlayerRank;
inline constexpr auto& CupStatistics = Cup.CupStatistics;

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

}  // namespace hop
