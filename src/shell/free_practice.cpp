// Placeholder until free practice lands.
#include "shell/screens.h"

namespace hop {
void FreePractice() {}
}  // namespace hop
