/*
 * Puts each piece of state named in program_state.h back to its start-up value, and clears the
 * random constant; seeding the generator is left to the caller.
 */
#include "shell/program_state.h"

#include <optional>

#include "core/random.h"
#include "game/cup_state.h"
#include "game/game_data.h"
#include "game/jump_state.h"
#include "game/sine_table.h"
#include "pc/console/console.h"
#include "pc/vga/vga.h"
#include "shell/free_practice.h"
#include "shell/save_file.h"

namespace hop {

void ResetProgramState() {
  ResetConsoleDevice();
  ResetVgaDevice();
  Game = GameData{};
  Cup = CupState{};
  Jump = JumpState{};
  SlopeSineTable.fill(0);
  PracticeSelection.fill(false);
  ForgetSaveFile();
  SetRandomConstant(std::nullopt);
}

}  // namespace hop
