/*
 * Runs the game from start-up to exit. RunGame opens the whole-screen panel and calls MainMenu.
 * MainMenu clears the session's state, loads the save file and does the start-up set-up, then
 * loops: it draws the menu, reads a numbered line and hands control to the chosen screen, until
 * choice 5 ends the loop. On that path the save file is written and a random farewell line is
 * shown. gMenuWaiting is true only while the menu's line is being read, and MainMenuWaiting
 * reports it to the host. A ProgramExit thrown anywhere below passes through RunGame unchanged;
 * error exits are first tagged with the error-screen context.
 */
#include "shell/main_menu.h"

#include "core/cp437.h"
#include "core/random.h"
#include "cup/cup_driver.h"
#include "cup/top_ten.h"
#include "game/cup_state.h"
#include "game/game_data.h"
#include "game/helpers.h"
#include "game/input_contexts.h"
#include "game/jump_state.h"
#include "game/language.h"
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

// Eleven lines, matching the Random(11) that picks one of them at the farewell; a new line needs
// both numbers raised together.
const std::array<Words, 11> kFarewellLines = {
    SayLine("Kiitti vitusti, aplodit bändille."_cp, "Thanks a lot, a hand for the band."),
    SayLine("Kiitti Kiva Tsau."_cp, "Thanks, nice, bye."),
    SayLine("Kiitti käynnistä."_cp, "Thanks for coming."),
    SayLine("Hyppää ja hymyile, Pemmari Hoplaus."_cp, "Jump and smile, Pemmari Hoplaus."),
    SayLine("Kiitos ja anteeksi, mäki kutsuu taas."_cp, "Thanks and sorry, the hill calls again."),
    SayLine("Telemark tai turpiin, ensi kertaan!"_cp, "Telemark or bust, till next time!"),
    SayLine("Suksi sukkana, kiitos pelistä."_cp, "Skis like slippers, thanks for the game."),
    SayLine("Lumi ei petä, ennätys odottaa. Hei!"_cp, "The snow holds, the record waits. Bye!"),
    SayLine("Draamaa, jännitystä, vauhtia, elämää, Pemmari Hoplaus."_cp, "Drama, thrills, speed, life: Pemmari Hoplaus."),
    SayLine("Nähdään K-pisteen takana!"_cp, "See you past the K-point!"),
    SayLine("Hoplaus kiittää ja kumartaa."_cp, "Hoplaus thanks you and bows."),
};

namespace {

// The main menu waits for its line (a host may offer to replace the save
// file then).
bool gMenuWaiting = false;

}  // namespace

void StartUpSetup() {
  WriteLine();
  WriteLine(Say("Venaas...", "Hang on.."));
  // Without key repeat the game cannot run, so a failure prints the request for help and leaves as
  // an error exit before any screen is drawn.
  if (!CurrentHost().SetKeyRepeat(kKeyRepeatDelayMs, kKeyRepeatPerSecond)) {
    WriteLine(SayLine("Oho, tää ei nyt oikein toimi. No perkele, ottaisitteko ystävällisesti"_cp,
                      "Oops, this does not quite work. Damn it, would you kindly get in touch"));
    WriteLine(SayLine("yhteyden tekijään, jotta vika voidaan korjata. Kiitos."_cp,
                      "with the author, so that the fault can be fixed. Thank you."));
    ExitProgram(0, ExitKind::Error);
  }
  // Keeps the built-in names of the four player slots: b = 1 copies Roster[47], and b = 4 copies
  // Roster[50]. Registration later writes these back into slots it leaves free, so the copy is
  // made before any name is registered.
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
  WriteText(Say("     Edelliskauden saavutukset: ", "     Last season's results:"));
  SetTextColour(Colour::LightCyan);
  MoveCursor(1, 3);
  WriteText(Say("     S. Nimi             Pisteet", "     P. Name             Points"));
  MoveCursor(1, 4);
  WriteText("     ---------------------------");
  // One row per registered player from row 5, with the rank in front of the name and the jumper's
  // cup points at column 26.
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
  WriteText(Say("  Ilmoitetut hyppääjät:"_cp, "  Registered jumpers:"));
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
  static constexpr Words kChoices[] = {
      Say("       1 - PemmariCup", "       1 - PemmariCup"),
      Say("       2 - Vapaa harjoitus", "       2 - Free practice"),
      Say("       3 - Ilmoita pelaajat", "       3 - Register players"),
      Say("       4 - Asetukset & ME:t", "       4 - Setup & records"),
      Say("       5 - Paluu Dos:iin", "       5 - Back to DOS"),
  };
  // The five choices fill rows 6 to 10, and the prompt sits on row 12, where ReadLine then takes
  // the answer.
  for (int i = 0; i < 5; ++i) {
    MoveCursor(1, 6 + i);
    WriteText(kChoices[i]);
  }
  MoveCursor(1, 12);
  WriteText(Say("       Valintasi: ", "       Choice: "));
}

bool MainMenuWaiting() { return gMenuWaiting; }

void MainMenu() {
  // These resets run once per MainMenu call, so a second run starts as a fresh game: no ranks, one
  // player and a zeroed picture buffer.
  gMenuWaiting = false;
  PictureBuffer.assign(kPictureBufferSize, 0);
  for (int p = 1; p <= 4; ++p) PlayerRank[p] = 0;
  PlayerCount = 1;
  // The save file is read before the set-up, so a missing TOPTEN.SKI ends the program before any
  // set-up message is written.
  LoadSaveFile();
  StartUpSetup();
  ResetTextScreen();

  for (;;) {
    DrawMainMenu();
    EnterContext(Ctx::MainMenu);
    // The flag brackets only the ReadLine, so the host sees the menu as waiting just while it
    // blocks for the choice, and never while a screen runs.
    gMenuWaiting = true;
    const std::string line = ReadLine();
    gMenuWaiting = false;
    const int choice = ParseMenuNumber(line);
    SetTextColour(Colour::LightGrey);
    // Each screen starts on the full-screen window in light grey, whatever panel the menu left
    // active.
    SetWindow(kFullScreen);
    // A number other than 1 to 5 does nothing here and only redraws the menu. Choice 5 also falls
    // through to default, so that it leaves the loop below.
    switch (choice) {
      case 1: RunCup(MakeJump); break;
      case 2: FreePractice(); break;
      case 3: RegisterPlayers(); break;
      case 4: RecordsAndSettings(); break;
      default: break;
    }
    if (choice == 5) break;
  }

  // The top ten, records and settings reach the disk only on this path; an exit thrown elsewhere
  // skips the write.
  WriteSaveFile();
  OpenPanel(kFarewell);
  WriteLine(kFarewellLines[static_cast<std::size_t>(Random(11))]);
}

void RunGame() {
  // The console is initialised and the screen cleared; the random generator
  // has been seeded by whoever started the game.
  OpenPanel(kWholeScreen);
  // The catch only tags error exits for the host's input context. The rethrow keeps the exit's
  // status and kind for whoever called RunGame.
  try {
    MainMenu();
  } catch (const ProgramExit& exit) {
    // Whatever stopped the game with a message (a missing file, a failed
    // set-up, a run-time error), the screen now is the error's.
    if (exit.kind == ExitKind::Error) EnterContext(Ctx::ErrorScreen);
    throw;
  }
  // Reached only when MainMenu returns, that is after choice 5, so this is the normal end with
  // status 0.
  ExitProgram(0, ExitKind::Normal);
}

}  // namespace hop
