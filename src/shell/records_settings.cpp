// The hill records and the three settings.
#include <string_view>

#include "core/cp437.h"
#include "game/game_data.h"
#include "game/helpers.h"
#include "game/panels.h"
#include "pc/console/console.h"
#include "shell/screens.h"
#include "game/input_contexts.h"
#include "game/language.h"

namespace hop {

namespace {

// Draws one row per entry of HillTable from row 7 down: the name at column 4, the holder at 15,
// the record distance at 31 and the K-point in parentheses at 35.
void DrawRecords() {
  OpenPanel(kRecords);
  MoveCursor(1, 2);
  WriteLine(Say("             MÄKIENNÄTYKSET"_cp, "             HILL RECORDS"));
  WriteLine("            ^^^^^^^^^^^^^^^^");
  WriteLine();
  SetTextColour(Colour::LightCyan);
  WriteLine(Say("   Mäki       Nimi            Pit.(Kr)"_cp, "   Hill       Name            Dist.(K)"));
  WriteLine("   ------------------------------------");
  for (int h = 0; h < kHills; ++h) {
    const Hill& hill = HillTable[h];
    const int row = h + 7;
    SetTextColour(Colour::Yellow);
    MoveCursor(4, row);
    WriteLine(hill.Name);
    SetTextColour(Colour::White);
    MoveCursor(15, row);
    WriteLine(hill.RecordHolder);
    SetTextColour(Colour::Yellow);
    MoveCursor(31, row);
    WriteLine(static_cast<int>(hill.RecordDistance));
    MoveCursor(35, row);
    WriteText("(");
    WriteText(static_cast<int>(hill.KPoint));
    WriteLine(")");
  }
}

void WriteState(bool on) {
  SetTextColour(Colour::White);
  WriteLine(on ? Say("Päällä"_cp, "On") : Say("Pois", "Off"));
}

// Redrawn on every pass of the settings loop, so each toggle shows its new On or Off at once.
void DrawSettings() {
  OpenPanel(kSettings);
  SetTextColour(Colour::White);
  MoveCursor(1, 2);
  WriteLine(Say("            ASETUKSET", "            SETTINGS"));
  WriteLine("           -----------");
  WriteLine();

  SetTextColour(Colour::White);
  WriteText("   1. ");
  SetTextColour(Colour::LightCyan);
  WriteLine(Say("Hyppääjän jälkeen jäävä"_cp, "The jumper leaves a"));
  WriteText(Say("      vana: ", "     trail: "));
  WriteState(Settings.Trail);

  SetTextColour(Colour::White);
  WriteText("   2. ");
  SetTextColour(Colour::LightCyan);
  WriteLine(Say("Äänimerkki, jos ponnistus "_cp, "A beep if the take-off is"));
  WriteText(Say("      on liian ajoissa: ", "      too early: "));
  WriteState(Settings.EarlyTakeoffBeep);

  SetTextColour(Colour::White);
  WriteText("   3. ");
  SetTextColour(Colour::LightCyan);
  WriteText(Say("Koekierros: ", "Trial run: "));
  WriteState(Settings.TrialRound);

  WriteLine();
  WriteText(Say("   Valintasi: ", "   Choice: "));
}

}  // namespace

// Records are drawn once per visit, and only the settings panel is redrawn. Choices 1 to 3 each
// flip one setting and ask again. Any other value from ParseMenuNumber returns to the main menu.
void RecordsAndSettings() {
  OpenPanel(kRecordsGround);
  DrawRecords();  // once per visit
  for (;;) {
    DrawSettings();
    EnterContext(Ctx::Settings);
    switch (ParseMenuNumber(ReadLine())) {
      // The flipped value lives only in Settings until WriteSaveFile writes it when the player
      // leaves the game.
      case 1: Settings.Trail = !Settings.Trail; break;
      case 2: Settings.EarlyTakeoffBeep = !Settings.EarlyTakeoffBeep; break;
      case 3: Settings.TrialRound = !Settings.TrialRound; break;
      default: return;
    }
  }
}

}  // namespace hop
