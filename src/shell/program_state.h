#pragma once
// The program's state in one place: what ResetProgramState puts back is
// everything the game keeps between one screen and the next.
//
//   the emulated PC     the text console and keyboard, the VGA screen
//   GameData Game       the roster, the hills, the top ten, the settings,
//                       the picture buffer, PracticeBest (game/game_data.h)
//   CupState Cup        the season (game/cup_state.h)
//   JumpState Jump      the jump in progress (game/jump_state.h)
//   SlopeSineTable      the sine table read at start-up (game/sine_table.h)
//   the shell's own     the practice selection, whether the save file was read
//
// The random generator is the caller's to seed (core/random.h).

namespace hop {

// Puts all of it back as it is at program start. The program calls it
// before anything else, and every test fixture before each case.
void ResetProgramState();

}  // namespace hop
