#pragma once
#include <array>
#include <string_view>

#include "shell/game_data.h"

namespace hop {

// The program: start-up, the main menu loop and the exit. Ends by throwing
// ProgramExit (core/exit.h), never by returning.
[[noreturn]] void RunGame();
void MainMenu();
void StartUpSetup();
void DrawMainMenu();
// True while the main menu waits for the player's choice.
bool MainMenuWaiting();
// The top-ten list in the current window from its row 2: the heading in
// white, the entries in yellow, an entry equal to *highlight in white.
void WriteTopTenTable(const TopTenEntry* highlight);

extern const std::array<std::string_view, 11> kFarewellLines;

}  // namespace hop
