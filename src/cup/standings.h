#pragma once
// Cup points, the standings after each competition, the final standings and
// the season statistics.
#include <array>
#include <cstdint>

namespace hop {

// Cup points for places 1 … 15 of a competition (index 0 unused); places 16
// to 50 get none.
extern const std::array<std::int16_t, 16> CupPointsTable;

// Gives the first 15 places of ResultsOrder their cup points, orders the
// jumpers with points into StandingsOrder and shows the standings (the final
// ones, the statistics and the top ten after competition 15). Each screen
// returns the key that closed it; these return the key that closed the last
// screen shown.
std::uint8_t AwardCupPoints();
// The standings after competitions 1 … 14; T or t opens the statistics.
std::uint8_t ShowStandings();
// The standings after competition 15, then the statistics and the top ten.
std::uint8_t ShowFinalStandings();
// The season so far, one row per competition and a block per player.
std::uint8_t ShowCupStatistics();

}  // namespace hop
