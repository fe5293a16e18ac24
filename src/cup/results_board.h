#pragma once
// The results board after each scored round of a cup competition.

namespace hop {

// Orders all 50 jumpers by CompetitionScores into ResultsOrder (ResultsOrder
// must be all 0), then shows the board.
void SortResults();
// Shows ResultsOrder in three columns, records the players' places in
// PlayerRank and CupStatistics, and waits for a key (into LastKey).
void ShowResultsBoard();

}  // namespace hop
