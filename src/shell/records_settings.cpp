// Placeholder until the records and settings screen lands.
#include "shell/screens.h"

namespace hop {
void RecordsAndSettings() {}
}  // namespace hop
