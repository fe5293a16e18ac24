#pragma once
// The ten best cup seasons: entry after a complete season.
#include <cstdint>
#include <optional>

#include "game/game_data.h"

namespace hop {

// The top-ten list in the current window from its row 2: the heading in
// white, the entries in yellow, an entry equal to *highlight in white.
void WriteTopTenTable(const TopTenEntry* highlight);

// Offers each player's season total to TopTen, in player order; greets every
// player who enters with ShowTopTen. Returns the key that closed the last
// list shown, none when nobody entered.
std::optional<std::uint8_t> EnterTopTen();
// The list with player p's new entry in white and a blinking "Hallelujah!";
// waits for a key, which it returns.
std::uint8_t ShowTopTen(int player);

}  // namespace hop
