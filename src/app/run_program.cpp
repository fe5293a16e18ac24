/*
 * Runs the game body under a host, then takes the same shutdown steps in a fixed order whether the
 * body returns or throws ProgramExit.
 */
#include "app/run_program.h"

#include <cstdio>

#include "core/trace.h"
#include "pc/graphics.h"

namespace hop {

ProgramExit RunProgram(Host& host, const std::function<void()>& game,
                       const std::function<void(ProgramExit&)>& ended) {
  SetHost(&host);
  ProgramExit exit{0, ExitKind::Normal};
  try {
    game();
  } catch (const ProgramExit& e) {
    exit = e;
  }
  // ended runs before the host is told, so a status it changes is what the host and the trace see.
  if (ended) ended(exit);
  host.ProgramEnding(exit);
  CloseGraphics();  // an input-exhausted end leaves the graphics screen for its snapshot
  if (exit.kind == ExitKind::InputExhausted) std::fputs("input exhausted\n", stderr);
  exit.status = EndTrace(exit.status);
  SetTraceListener({});
  SetHost(nullptr);
  return exit;
}

int EndTrace(int status) {
  TraceEvent("exit").Add("status", status).Write();
  if (!CloseTrace()) {
    std::fprintf(stderr, "hoplaus: the trace file could not be written whole\n");
    // Only a clean status is raised to 2; a nonzero status stands.
    if (status == 0) status = 2;
  }
  return status;
}

}  // namespace hop
