// Placeholder until the cup lands.
#include "shell/screens.h"

namespace hop {
void RunCup() {}
}  // namespace hop
