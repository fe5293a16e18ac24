#pragma once
// How the program ends. The game never calls std::exit: it throws
// ProgramExit, which the host catches at the top, after the exit hook (the
// graphics screen's close) has run. Tests catch it the same way.
#include <functional>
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

// Ends the program: runs the exit hook, then throws ProgramExit.
[[noreturn]] void ExitProgram(int status, ExitKind kind = ExitKind::Normal);

// A run-time error: writes "Run-time error CODE: MESSAGE" on the console and
// ends the program with the error's code.
[[noreturn]] void RunTimeError(int code, const std::string& message);

// The exit hook: called once by ExitProgram before it throws. The graphics
// screen installs its close here while it is open.
using ExitHook = std::function<void()>;
ExitHook SetExitHook(ExitHook hook);  // returns the previous hook
void RunExitHook();

}  // namespace hop
