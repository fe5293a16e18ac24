#include "game/jump_state.h"

namespace hop {

JumpState Jump;

}  // namespace hop
