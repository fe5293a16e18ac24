#include "cup/top_ten.h"

#include "core/cp437.h"
#include "cup/cup_state.h"
#include "display/console/console.h"
#include "shell/game_data.h"
#include "shell/helpers.h"
#include "shell/main_menu.h"

namespace hop {

void EnterTopTen() {
  for (int p = 1; p <= PlayerCount; ++p) {
    const int jumper = 51 - p;
    const std::int16_t total = CupPoints[jumper];
    // Only strictly more points enter: among equal points the older entry stays in front.
    for (int e = 1; e <= kTopTenEntries; ++e) {
      if (TopTen[e].Points < total) {
        for (int k = kTopTenEntries; k > e; --k) TopTen[k] = TopTen[k - 1];
        TopTen[e] = TopTenEntry{Roster[jumper], PlayerRank[p], total};
        ShowTopTen(p);
        break;
      }
    }
  }
}

void ShowTopTen(int player) {
  const int jumper = 51 - player;
  SetBackColour(2);
  SetTextColour(15);
  SetWindow(1, 1, 80, 25);
  ClearWindow();

  SetWindow(20, 4, 59, 21);
  SetBackColour(3);
  SetTextColour(15);
  ClearWindow();
  const TopTenEntry mine{Roster[jumper], PlayerRank[player], CupPoints[jumper]};
  WriteTopTenTable(&mine);
  WriteLine();
  WriteLine();
  SetTextColour(31);  // blinking white
  WriteLine("             Hallelujah! ");

  FlushKeys();
  SetTextColour(7);
  MoveCursor(3, 6);
  LastKey = TakeKey();

  SetWindow(1, 1, 80, 25);
  ClearWindow();
}

}  // namespace hop
