#pragma once
// The three columns of 20 that the results board and the standings share.
#include <array>
#include <cstdint>

#include "game/cup_state.h"
#include "game/game_data.h"
#include "pc/console/console.h"

namespace hop {

// Goes through the entries i = 1 … 50 of `order` at column 2 + 27·((i − 1)
// div 20), row 3 + (i − 1) mod 20, with the cursor there. A player's entry
// is white and gives the player place i (PlayerRank, and the statistics
// field `field` of the current competition); any other is `othersColour`.
// write(i, jumper, x, y) writes the entry.
template <typename Write>
void WriteBoardColumns(const std::array<std::uint8_t, 51>& order, int field, Colour othersColour, Write write) {
  const int c = CompetitionNumber;
  for (int i = 1; i <= kJumpers; ++i) {
    const int j = order[i];
    const int x = 2 + 27 * ((i - 1) / 20);
    const int y = 3 + (i - 1) % 20;
    if (IsPlayerJumper(j)) {
      const int p = PlayerOfJumper(j);
      SetTextColour(Colour::White);
      if (c >= 1 && c <= kCupCompetitions) CupStatistics[p][c][field] = static_cast<std::uint8_t>(i);
      PlayerRank[p] = static_cast<std::uint8_t>(i);
    } else {
      SetTextColour(othersColour);
    }
    MoveCursor(x, y);
    write(i, j, x, y);
  }
}

}  // namespace hop
