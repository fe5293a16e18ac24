#pragma once
// The window host: the emulated PC in an SDL window, with its keyboard and
// speaker, paced by real time.
//
// - The picture: the text screen (720×400) or the graphics screen (320×200),
//   both stretched to a 4:3 area of the window and letterboxed; Alt+Enter
//   switches full screen; F12 saves a screenshot (screenshot.h). When it is
//   shown, the game's clock and its pace, and the keys' repeat are the host
//   core's (app/host_core.h), shared with the page.
// - Its parts: window_video (the window, the renderer, the enlargement),
//   strip_pad (what the key strip says, and a controller on it),
//   keyboard (SDL's keys as the PC's), speaker (the square wave),
//   pace_report (HOPLAUS_PACE_REPORT=1 reports on stderr, as the program
//   ends, the frames shown, the retraces they took and what showing a
//   picture cost). This host holds the one event handler. Of the program,
//   only host/sdl includes SDL.
// - The keyboard: typed characters arrive as their code page 437 bytes,
//   editing and function keys as BIOS codes, Ctrl+Break and Ctrl+C as
//   Ctrl-Break.
// - The speaker: a square wave; without an audio device, silence.
// - Game controllers type the game's keys (gamepad.h).
// - Closing the window ends the program (ProgramExit, ExitKind::WindowClosed).
#include <filesystem>
#include <memory>
#include <string>

#include "app/key_script.h"
#include "host/sdl/x11_lost.h"
#include "pc/host.h"

namespace hop {

struct WindowOptions {
  bool fullscreen = false;  // start in full screen
  int scale = 0;            // whole-pixel scaling by this number; 0: fill the window, sharp
  // The player's game folder, where screenshots go unless the player keeps
  // pictures elsewhere; during a replay, not the scratch copy it plays in.
  std::filesystem::path gameFolder = ".";
};

// Opens the window; returns null (with a message on stderr) when no window
// can be opened. The script is typed first, by the game's own clock (paced
// by real time, never skipping a retrace), then the live keyboard takes
// over. A replay's keys are all it types: Esc or closing the window ends it. The window starts with the size and full-screen state it had when
// it was last closed (see window_settings.h), and leaves them there again.
// Refuses SDL's off-screen and dummy video drivers unless SDL_VIDEODRIVER
// names them: without a display the window would run where nobody sees it.
// `lost` is called when the window system takes the window away (X11).
// `recorder` is told every key typed into the game, scripted or live.
std::unique_ptr<Host> MakeWindowHost(KeyScript script = {}, WindowOptions options = {},
                                     WindowLostHandler lost = nullptr, bool replay = false,
                                     KeyRecorder recorder = {});

// A message for the player who started the game from a desktop launcher,
// where nobody reads stderr: shown in a message box, when one can be shown.
void ShowMessageWindow(const std::string& text);

}  // namespace hop
