/*
 * Both endings close the graphics screen first, so RunTimeError's line lands on the text console,
 * then throw ProgramExit.
 */
#include "pc/exit.h"

#include "pc/console/console.h"
#include "pc/graphics.h"

namespace hop {

void ExitProgram(int status, ExitKind kind) {
  CloseGraphics();
  throw ProgramExit{status, kind};
}

void RunTimeError(int code, const std::string& message) {
  CloseGraphics();
  WriteLine("Run-time error " + std::to_string(code) + ": " + message);
  throw ProgramExit{code, ExitKind::Error};
}

}  // namespace hop
