// Player registration: one to four names into the player slots of the roster.
#include <string>

#include "core/cp437.h"
#include "game/cup_state.h"
#include "game/game_data.h"
#include "game/helpers.h"
#include "game/panels.h"
#include "pc/console/console.h"
#include "shell/screens.h"
#include "game/input_contexts.h"
#include "game/language.h"

namespace hop {

void RegisterPlayers() {
  // Drawn over the main menu's registered-players panel.
  OpenPanel(kMenuPlayers);
  MoveCursor(1, 1);
  WriteLine(Say("  Ilmoita pelaajat:", "  Register players:"));
  WriteLine(Say("  (pelkkä ENTER lopettaa)"_cp, "  (ENTER alone finishes)"));

  int n = 0;
  for (;;) {
    ++n;
    const int row = n + 2;
    // The green input field, then the player's number in front of it.
    SetBackColour(Colour::Green);
    SetTextColour(Colour::Magenta);
    MoveCursor(4, row);
    WriteText(std::string(kMaxNameLength, ' '));
    SetBackColour(Colour::Magenta);
    SetTextColour(Colour::White);
    MoveCursor(1, row);
    WriteText(n);
    WriteText(": ");
    SetBackColour(Colour::Green);
    SetTextColour(Colour::Magenta);
    EnterContext(Ctx::Registration);
    const std::string name = ReadLine();

    // A name too long for the boards, or no first player at all: blank the
    // row, beep and ask for the same player again.
    if (name.size() > kMaxNameLength || (n == 1 && name.empty())) {
      SetBackColour(Colour::Magenta);
      SetTextColour(Colour::White);
      MoveCursor(4, row);
      WriteText(std::string(38, ' '));
      Beep();
      --n;
      continue;
    }
    if (name.empty()) {  // an empty line after the first player ends the list
      --n;
      break;
    }
    Roster[JumperOfPlayer(n)] = name;
    if (n == 4) break;
  }

  PlayerCount = static_cast<std::uint8_t>(n);
  // The free slots get back their built-in names.
  for (int i = 4; i > PlayerCount; --i) Roster[JumperOfPlayer(i)] = DefaultPlayerNames[5 - i];
}

}  // namespace hop
