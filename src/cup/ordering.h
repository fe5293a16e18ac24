#pragma once
// The game's one way of ordering a list: each item goes in front of the first
// entry with a strictly lower value, so equal values keep the order in which
// they were inserted.
#include <array>
#include <cstdint>

namespace hop {

// Inserts jumper `jumper` into `order` (positions 1 … 50, 0 = empty slot whose
// value is valueOf(0)). Entries from the insertion point move down one
// position; the last one falls off. Returns false, inserting nothing, when
// no position holds a strictly lower value.
template <typename ValueOf>
bool InsertBeforeFirstLower(std::array<std::uint8_t, 51>& order, int jumper, ValueOf valueOf) {
  const int value = valueOf(jumper);
  for (int j = 1; j <= 50; ++j) {
    if (valueOf(order[j]) < value) {
      for (int k = 50; k > j; --k) order[k] = order[k - 1];
      order[j] = static_cast<std::uint8_t>(jumper);
      return true;
    }
  }
  return false;
}

}  // namespace hop
