// Placeholder until player registration lands.
#include "shell/screens.h"

namespace hop {
void RegisterPlayers() {}
}  // namespace hop
