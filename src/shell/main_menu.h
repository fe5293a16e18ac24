#pragma once
#include <array>
#include <string_view>

#include "game/game_data.h"
#include "game/language.h"

namespace hop {

// The program: start-up, the main menu loop and the exit. Ends by throwing
// ProgramExit (pc/exit.h), never by returning.
[[noreturn]] void RunGame();
void MainMenu();
void StartUpSetup();
void DrawMainMenu();
// True while the main menu waits for the player's choice.
bool MainMenuWaiting();

extern const std::array<Words, 11> kFarewellLines;

}  // namespace hop
