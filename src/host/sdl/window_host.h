#pragma once
// The window host: the emulated PC in an SDL window, with its keyboard and
// speaker, paced by real time. The only code that includes SDL lives here.
//
// - The picture: the text screen (720×400) or the graphics screen (320×200),
//   both stretched to a 4:3 area of the window and letterboxed; Alt+Enter
//   switches full screen. The picture is shown when a retrace begins (so a
//   frame that erases and redraws never flickers), when the game blocks for
//   a key or pauses, and when the blink phase changes.
// - The keyboard: typed characters arrive as their code page 437 bytes,
//   editing and function keys as BIOS codes, Ctrl+Break and Ctrl+C as
//   Ctrl-Break. The host's own key repeat is ignored: the emulated keyboard
//   repeats a held key at the rate the game set. The buffer holds 15 keys.
// - The speaker: a square wave; without an audio device, silence.
// - Closing the window ends the program (ProgramExit, ExitKind::WindowClosed).
#include <memory>

#include "host/host.h"

namespace hop {

// Opens the window; returns null (with a message on stderr) when no window
// can be opened. A key script set with SetCommandLineKeyScript is typed
// first, then the live keyboard takes over.
std::unique_ptr<Host> MakeWindowHost();

}  // namespace hop
