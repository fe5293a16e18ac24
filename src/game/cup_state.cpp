/*
 * Defines the one season record and tells player jumpers from computer ones.
 */
#include "game/cup_state.h"

#include "game/game_data.h"

namespace hop {

CupState Cup;

bool IsPlayerJumper(int jumper) { return jumper >= JumperOfPlayer(PlayerCount) && jumper <= kJumpers; }

}  // namespace hop
