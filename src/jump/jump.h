#pragma once
#include <cstdint>

namespace hop {

// One human jump, start prompt to "Paina jotain...". player 1 … 4 in the
// cup (jumper 51 − player), 0 in free practice (Roster entry 51). Returns
// the key that closed the jump screen (the last one taken after it, if any).
std::uint8_t MakeJump(std::uint8_t player);

}  // namespace hop
