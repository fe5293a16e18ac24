#pragma once
// The run of the game and its end, as every program of the game (the window
// and headless one, the page's) runs and ends it.
#include <functional>

#include "pc/exit.h"
#include "pc/host.h"

namespace hop {

// Runs `game` on `host` (installed for the run) until it ends by ProgramExit
// or returns, then ends the run: `ended` may act on how it ended (closing the
// window saves, as choice 5 would) and change its status; the host is told
// (headless: the final snapshot; the window keeps an error message up until
// a key), the graphics screen closes, and the trace ends with its exit event
// (EndTrace). Returns how the program ended.
ProgramExit RunProgram(Host& host, const std::function<void()>& game,
                       const std::function<void(ProgramExit&)>& ended = {});

// Writes the trace's exit event and closes the trace: a trace that could not
// be written whole turns a clean end into status 2.
int EndTrace(int status);

}  // namespace hop
