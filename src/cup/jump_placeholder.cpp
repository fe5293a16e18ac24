// Placeholder until the jump lands: no jump is played and nothing is scored.
#include "jump/jump.h"

namespace hop {
void MakeJump(std::uint8_t) {}
}  // namespace hop
