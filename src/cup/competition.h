#pragma once
// One competition's set-up: its hill, the players' starting order and the
// computer jumpers' scores.

namespace hop {

// Competition CompetitionNumber on hill CompetitionNumber − 1, its tables cleared.
void SetUpCompetition();
// The players of round RoundNumber in StartingOrder: the worst-ranked jumps first.
void SetStartingOrder();
// One round's score for every computer jumper.
void ScoreComputerJumpers();

}  // namespace hop
