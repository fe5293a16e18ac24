#pragma once
// Free practice: the player picks any of the hills and jumps on them in hill
// order, pass after pass, until a jump screen is closed with Esc.
#include <array>
#include <cstdint>

#include "game/game_data.h"

namespace hop {

// The hills picked on the selection screen; all dropped when free practice
// starts.
extern std::array<bool, kHills> PracticeSelection;

// The selection screen: fills PracticeSelection and returns the key that
// ended it, Enter or Esc.
std::uint8_t SelectPracticeHills();

}  // namespace hop
