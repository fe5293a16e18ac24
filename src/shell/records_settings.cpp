// The hill records and the three settings.
#include <string_view>

#include "core/cp437.h"
#include "game/game_data.h"
#include "game/helpers.h"
#include "pc/console/console.h"
#include "shell/screens.h"

namespace hop {

namespace {

void DrawRecords() {
  SetWindow(39, 2, 78, 24);
  SetBackColour(1);
  SetTextColour(15);
  ClearWindow();
  MoveCursor(1, 2);
  WriteLine("             MÄKIENNÄTYKSET"_cp);
  WriteLine("            ^^^^^^^^^^^^^^^^");
  WriteLine();
  SetTextColour(11);
  WriteLine("   Mäki       Nimi            Pit.(Kr)"_cp);
  WriteLine("   ------------------------------------");
  for (int h = 0; h < kHills; ++h) {
    const Hill& hill = HillTable[h];
    const int row = h + 7;
    SetTextColour(14);
    MoveCursor(4, row);
    WriteLine(hill.Name);
    SetTextColour(15);
    MoveCursor(15, row);
    WriteLine(hill.RecordHolder);
    SetTextColour(14);
    MoveCursor(31, row);
    WriteLine(static_cast<int>(hill.RecordDistance));
    MoveCursor(35, row);
    WriteText("(");
    WriteText(static_cast<int>(hill.KPoint));
    WriteLine(")");
  }
}

void WriteState(bool on) {
  SetTextColour(15);
  WriteLine(on ? "Päällä"_cp : std::string_view("Pois"));
}

void DrawSettings() {
  SetBackColour(12);
  SetWindow(3, 2, 37, 24);
  ClearWindow();
  SetTextColour(15);
  MoveCursor(1, 2);
  WriteLine("            ASETUKSET");
  WriteLine("           -----------");
  WriteLine();

  SetTextColour(15);
  WriteText("   1. ");
  SetTextColour(11);
  WriteLine("Hyppääjän jälkeen jäävä"_cp);
  WriteText("      vana: ");
  WriteState(Settings.Trail);

  SetTextColour(15);
  WriteText("   2. ");
  SetTextColour(11);
  WriteLine("Äänimerkki, jos ponnistus "_cp);
  WriteText("      on liian ajoissa: ");
  WriteState(Settings.EarlyTakeoffBeep);

  SetTextColour(15);
  WriteText("   3. ");
  SetTextColour(11);
  WriteText("Koekierros: ");
  WriteState(Settings.TrialRound);

  WriteLine();
  WriteText("   Valintasi: ");
}

}  // namespace

void RecordsAndSettings() {
  // The main menu leaves the whole screen as the window.
  SetBackColour(7);
  ClearWindow();
  DrawRecords();  // once per visit
  for (;;) {
    DrawSettings();
    switch (ParseMenuNumber(ReadLine())) {
      case 1: Settings.Trail = !Settings.Trail; break;
      case 2: Settings.EarlyTakeoffBeep = !Settings.EarlyTakeoffBeep; break;
      case 3: Settings.TrialRound = !Settings.TrialRound; break;
      default: return;
    }
  }
}

}  // namespace hop
