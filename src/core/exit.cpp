/*
 * Keeps one process-wide exit hook. ExitProgram and RunTimeError run it once and then throw
 * ProgramExit.
 */
#include "core/exit.h"

#include "display/console/console.h"

namespace hop {

namespace {
ExitHook gExitHook;
}

ExitHook SetExitHook(ExitHook hook) {
  ExitHook old = std::move(gExitHook);
  gExitHook = std::move(hook);
  return old;
}

void RunExitHook() {
  if (gExitHook) {
    // The hook is taken out and cleared before it runs, so an exit raised from inside it finds no
    // hook and does not run it again.
    ExitHook hook = std::move(gExitHook);
    gExitHook = nullptr;
    hook();
  }
}

void ExitProgram(int status, ExitKind kind) {
  RunExitHook();
  throw ProgramExit{status, kind};
}

void RunTimeError(int code, const std::string& message) {
  RunExitHook();
  WriteLine("Run-time error " + std::to_string(code) + ": " + message);
  throw ProgramExit{code, ExitKind::Error};
}

}  // namespace hop
