#pragma once
// The PemmariCup season and the jump it plays for each player.
#include <cstdint>

#include "game/language.h"

namespace hop {

// Plays one player's jump and, in rounds 1 and 2 of the cup, adds its score
// to the player's CompetitionScores entry.
using JumpDriver = void (*)(std::uint8_t player);

// The jump the cup plays: MakeJump, unless a test puts its own in.
extern JumpDriver CupJumpDriver;

// 1 - PemmariCup: a season of up to kCupCompetitions competitions.
void RunCup();

// The question after Esc on the standings.
inline constexpr Words kQuitPrompt = Say("Joko riitti PemmariCup? (k/e): ", "Quit the PemmariCup? (k/e): ");

}  // namespace hop
