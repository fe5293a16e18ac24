#pragma once
// The jumps that show what a hill allows: the good one (the best take-off,
// the body lowered a few times just after the edge and then held, a
// telemark) and the longest clean one a search over the take-off frame, the
// arrow keys and the landing key can find.
#include <optional>

#include "jump_lab.h"

namespace hillmaker {

struct Found {
  Presses presses;
  Flight flight;
};

// A jump without keys.
Found NoKeys(JumpLab& lab);

// The good jump: lowered n times, n from 0 up, the first that lands clean
// on the snow between 0.9 K and 1.05 K, nearest K; none if no n does.
std::optional<Found> GoodJump(JumpLab& lab, int kPoint);

// The longest clean jump on the snow the search finds; `effort` scales the
// number of jumps tried (about 20000 per unit).
Found BestJump(JumpLab& lab, int kPoint, double effort, unsigned seed);

}  // namespace hillmaker
