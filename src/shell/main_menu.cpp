#include "shell/main_menu.h"

#include "core/cp437.h"
#include "core/random.h"
#include "cup/cup_driver.h"
#include "cup/top_ten.h"
#include "game/cup_state.h"
#include "game/game_data.h"
#include "game/helpers.h"
#include "game/panels.h"
#include "game/sine_table.h"
#include "jump/jump.h"
#include "jump/jumper.h"
#include "pc/console/console.h"
#include "pc/exit.h"
#include "pc/host.h"
#include "shell/free_practice.h"
#include "shell/save_file.h"
#include "shell/screens.h"

namespace hop {

const std::array<std::string_view, 11> kFarewellLines = {
    "Kiitti vitusti, aplodit bändille."_cp,
    "Kiitti Kiva Tsau."_cp,
    "Kiitti käynnistä."_cp,
    "Hyppää ja hymyile, Pemmari Hoplaus."_cp,
    "Kiitos ja anteeksi, mäki kutsuu taas."_cp,
    "Telemark tai turpiin, ensi kertaan!"_cp,
    "Suksi sukkana, kiitos pelistä."_cp,
    "Lumi ei petä, ennätys odottaa. Hei!"_cp,
    "Draamaa, jännitystä, vauhtia, elämää, Pemmari Hoplaus."_cp,
    "Nähdään K-pisteen takana!"_cp,
    "Hoplaus kiittää ja kumartaa."_cp,
};

namespace {

// The main menu waits for its line (a host may offer to replace the save
// file then).
bool gMenuWaiting = false;

}  // namespace

void StartUpSetup() {
  WriteLine();
  WriteLine("Venaas...");
  if (!CurrentHost().SetKeyRepeat(kKeyRepeatDelayMs, kKeyRepeatPerSecond)) {
    WriteLine("Oho, tää ei nyt oikein toimi. No perkele, ottaisitteko ystävällisesti"_cp);
    WriteLine("yhteyden tekijään, jotta vika voidaan korjata. Kiitos."_cp);
    ExitProgram(0, ExitKind::Error);
  }
  for (int b = 1; b <= 4; ++b) DefaultPlayerNames[b] = Roster[46 + b];
  LoadSineFile();
}

void DrawMainMenu() {
  OpenPanel(kMenuGround);

  // The top ten.
  OpenPanel(kMenuTopTen);
  WriteTopTenTable(nullptr);

  // The players' results of the previous season.
  OpenPanel(kMenuLastSeason);
  MoveCursor(1, 2);
  WriteText("     Edelliskauden saavutukset: ");
  SetTextColour(Colour::LightCyan);
  MoveCursor(1, 3);
  WriteText("     S. Nimi             Pisteet");
  MoveCursor(1, 4);
  WriteText("     ---------------------------");
  for (int p = 1; p <= PlayerCount; ++p) {
    MoveCursor(1, p + 4);
    WriteText("     ");
    WriteText(static_cast<int>(PlayerRank[p]));
    WriteText(". ");
    WriteText(Roster[JumperOfPlayer(p)]);
    MoveCursor(26, p + 4);
    WriteText(static_cast<int>(CupPoints[JumperOfPlayer(p)]));
  }

  // The registered players.
  OpenPanel(kMenuPlayers);
  MoveCursor(1, 2);
  WriteText("  Ilmoitetut hyppääjät:"_cp);
  SetTextColour(Colour::LightCyan);
  for (int p = 1; p <= PlayerCount; ++p) {
    MoveCursor(1, p + 2);
    WriteText("  ");
    WriteText(p);
    WriteText(". ");
    WriteText(Roster[JumperOfPlayer(p)]);
    // The fourth line fills the panel's last row: no line break, no scroll.
    if (p != 4) WriteLine();
  }

  // The title and the choices.
  OpenPanel(kMenuTitle);
  SetTextColour(Colour::White);
  MoveCursor(1, 2);
  WriteText("    --- PEMMARI HOPLAUS v1.5ß --- "_cp);
  static constexpr std::string_view kChoices[] = {
      "       1 - PemmariCup",       "       2 - Vapaa harjoitus", "       3 - Ilmoita pelaajat",
      "       4 - Asetukset & ME:t", "       5 - Paluu Dos:iin",
  };
  for (int i = 0; i < 5; ++i) {
    MoveCursor(1, 6 + i);
    WriteText(kChoices[i]);
  }
  MoveCursor(1, 12);
  WriteText("       Valintasi: ");
}

bool MainMenuWaiting() { return gMenuWaiting; }

void MainMenu() {
  gMenuWaiting = false;
  PictureBuffer.assign(kPictureBufferSize, 0);
  for (int p = 1; p <= 4; ++p) PlayerRank[p] = 0;
  PlayerCount = 1;
  LoadSaveFile();
  StartUpSetup();
  ResetTextScreen();

  for (;;) {
    DrawMainMenu();
    gMenuWaiting = true;
    const std::string line = ReadLine();
    gMenuWaiting = false;
    const int choice = ParseMenuNumber(line);
    SetTextColour(Colour::LightGrey);
    SetWindow(kFullScreen);
    switch (choice) {
      case 1: RunCup(MakeJump); break;
      case 2: FreePractice(); break;
      case 3: RegisterPlayers(); break;
      case 4: RecordsAndSettings(); break;
      default: break;
    }
    if (choice == 5) break;
  }

  WriteSaveFile();
  OpenPanel(kFarewell);
  WriteLine(kFarewellLines[static_cast<std::size_t>(Random(11))]);
}

void RunGame() {
  // The console is initialised and the screen cleared; the random generator
  // has been seeded by whoever started the game.
  OpenPanel(kWholeScreen);
  MainMenu();
  ExitProgram(0, ExitKind::Normal);
}

}  // namespace hop
