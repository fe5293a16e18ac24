#pragma once
// The PemmariCup season and the jump it plays for each player.
#include <cstdint>

#include "game/language.h"

namespace hop {

// Plays one player's jump and, in rounds 1 and 2 of the cup, adds its score
// to the player's CompetitionScores entry; returns the key that closed it.
using JumpDriver = std::uint8_t (*)(std::uint8_t player);

// 1 - PemmariCup: a season of up to kCupCompetitions competitions, each
// player's jump played by `jump` (MakeJump; a test may give its own).
// Returns the key that ended the season: Esc when the players quit.
std::uint8_t RunCup(JumpDriver jump);

// The question after Esc on the standings.
inline constexpr Words kQuitPrompt = Say("Joko riitti PemmariCup? (k/e): ", "Quit the PemmariCup? (k/e): ");

}  // namespace hop
