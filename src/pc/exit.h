#pragma once
// How the program ends. The game never calls std::exit: it throws
// ProgramExit, which the host catches at the top, after the graphics screen
// (if open) has been closed. Tests catch it the same way.
#include <string>

namespace hop {

enum class ExitKind {
  Normal,          // the game ended by itself (the farewell line)
  Error,           // it ended with an error message on screen (missing file, failed set-up, run-time error)
  Break,           // Ctrl-Break
  InputExhausted,  // headless: the key script ran out
  WindowClosed,    // the player closed the window
};

struct ProgramExit {
  int status;
  ExitKind kind;
};

// Ends the program: closes the graphics screen, then throws ProgramExit.
[[noreturn]] void ExitProgram(int status, ExitKind kind = ExitKind::Normal);

// A run-time error: writes "Run-time error CODE: MESSAGE" on the console and
// ends the program with the error's code.
[[noreturn]] void RunTimeError(int code, const std::string& message);

}  // namespace hop
