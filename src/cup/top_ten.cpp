/*
 * Offers the players' season totals to the TopTen list after the final standings. EnterTopTen
 * inserts each qualifying player and shows the list through ShowTopTen, which draws it with
 * WriteTopTenTable and the new entry highlighted. TopTen changes in place, so each later player is
 * compared with a list that already holds earlier players' new entries.
 */
#include "cup/top_ten.h"

#include "core/cp437.h"
#include "core/trace.h"
#include "game/cup_state.h"
#include "game/game_data.h"
#include "game/helpers.h"
#include "game/panels.h"
#include "pc/console/console.h"
#include "game/input_contexts.h"
#include "game/language.h"

namespace hop {

std::optional<std::uint8_t> EnterTopTen() {
  std::optional<std::uint8_t> key;
  for (int p = 1; p <= PlayerCount; ++p) {
    const int jumper = JumperOfPlayer(p);
    const std::int16_t total = CupPoints[jumper];
    // Only strictly more points enter: among equal points the older entry stays in front.
    for (int e = 1; e <= kTopTenEntries; ++e) {
      if (TopTen[e].Points < total) {
        // Entries from e move down one place and the last entry drops off.
        for (int k = kTopTenEntries; k > e; --k) TopTen[k] = TopTen[k - 1];
        // The entry keeps the player's cup place from PlayerRank along with his total.
        TopTen[e] = TopTenEntry{Roster[jumper], PlayerRank[p], total};
        TraceEvent("topten")
            .Add("player", p)
            .AddText("name", Roster[jumper])
            .Add("entry", e)
            .Add("place", static_cast<int>(PlayerRank[p]))
            .Add("points", static_cast<int>(total))
            .Write();
        key = ShowTopTen(p);
        // Each player enters at most once; a later player's list key overwrites an earlier one.
        break;
      }
    }
  }
  return key;
}

std::uint8_t ShowTopTen(int player) {
  const int jumper = JumperOfPlayer(player);
  OpenPanel(kTopTenGround);
  OpenPanel(kTopTen);
  // Built from the same name, place and points as the entry just inserted, for the equality test
  // in WriteTopTenTable.
  const TopTenEntry mine{Roster[jumper], PlayerRank[player], CupPoints[jumper]};
  WriteTopTenTable(&mine);
  WriteLine();
  WriteLine();
  SetTextColour(Colour::BlinkingWhite);
  WriteLine("             Hallelujah! ");

  EnterContext(Ctx::TopTen);
  const std::uint8_t key = WaitForClosingKey(kTopTenClosing);
  OpenPanel(kWholeScreen);
  return key;
}

void WriteTopTenTable(const TopTenEntry* highlight) {
  MoveCursor(1, 2);
  WriteLine(Say("  Kymmenen kauneinta - Pemmari TopTen", "  The ten finest - Pemmari TopTen"));
  SetTextColour(Colour::Yellow);
  MoveCursor(1, 4);
  WriteText(Say("     Nimi              Sija    Tulos", "     Name              Place   Score"));
  MoveCursor(1, 5);
  WriteText("  ----------------------------------");
  for (int i = 1; i <= kTopTenEntries; ++i) {
    // A null highlight leaves every entry yellow.
    SetTextColour(highlight && TopTen[i] == *highlight ? Colour::White : Colour::Yellow);
    MoveCursor(1, i + 5);
    WriteText("  ");
    WriteText(i);
    WriteText(". ");
    WriteText(TopTen[i].Name);
    MoveCursor(25, i + 5);
    WriteText(static_cast<int>(TopTen[i].Place));
    MoveCursor(32, i + 5);
    WriteText(static_cast<int>(TopTen[i].Points));
  }
}

}  // namespace hop
