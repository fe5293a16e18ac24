#pragma once
#include <cstdint>

namespace hop {

// One human jump, start prompt to "Paina jotain...". player 1 … 4 in the
// cup (jumper 51 − player), 0 in free practice (Roster entry 51).
void MakeJump(std::uint8_t player);

}  // namespace hop
