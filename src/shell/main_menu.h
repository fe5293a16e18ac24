#pragma once
#include <array>
#include <string_view>

#include "game/game_data.h"

namespace hop {

// The program: start-up, the main menu loop and the exit. Ends by throwing
// ProgramExit (pc/exit.h), never by returning.
[[noreturn]] void RunGame();
void MainMenu();
void StartUpSetup();
void DrawMainMenu();
// True while the main menu waits for the player's choice.
bool MainMenuWaiting();
// Puts every table of the game back to its state at program start: the data
// model, the season, the jump, the sine table, the practice selection and
// the save file's read flag (the emulated devices have their own resets).
void ResetGame();

extern const std::array<std::string_view, 11> kFarewellLines;

}  // namespace hop
