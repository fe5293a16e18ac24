#pragma once
// The results board after each scored round of a cup competition.

#include <cstdint>

namespace hop {

// Orders all 50 jumpers by CompetitionScores into ResultsOrder (ResultsOrder
// must be all 0), then shows the board; returns the key that closed it.
std::uint8_t SortResults();
// Shows ResultsOrder in three columns, records the players' places in
// PlayerRank and CupStatistics, and waits for a key, which it returns.
std::uint8_t ShowResultsBoard();

}  // namespace hop
