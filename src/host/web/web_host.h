#pragma once
// The browser host: the emulated PC on a web page, compiled to WebAssembly.
//
// - Blocking: the game's waits (a key, the retrace, a pause) sleep through
//   Asyncify, handing the page back to the browser, and wake early when a
//   keyboard event arrives. Nothing spins.
// - The clock, the picture's timing, the keys' timing and repeat: the host
//   core's (app/host_core.h), as in the window; the game runs on the game's
//   clock all along, paced by the browser's clock at 70 retraces a second,
//   whatever the display's own rate, so a key script plays in the browser
//   as it plays headless.
// - Saves: whenever the game blocks for a key with the top ten, the hill
//   records or the settings changed, and as the page is left.
// - The picture: the emulated screen is rendered here (the same renderer
//   as the window's and the snapshots') and drawn on the page's canvas.
// - The keyboard: KeyboardEvents translated by TranslateWebKey; the
//   browser's own repeat is ignored: the emulated keyboard repeats.
// - The speaker: a WebAudio square wave (the page starts its audio on the
//   first key press, as browsers require).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/host_core.h"
#include "app/key_script.h"

namespace hop {

// What the host asks of the program above it, which knows the game.
struct WebGame {
  // The main menu waits for its choice (a save file may be uploaded then).
  std::function<bool()> menuWaiting;
  // The game blocks for a key: what it changed may be saved now.
  std::function<void()> keyWait;
  // Bytes uploaded as the save file, while the main menu waits: reads them
  // and makes them the game's save file; a problem when it cannot.
  std::function<std::optional<std::string>(const std::string& bytes)> upload;
};

// Statistics of the pace for the page's test hook: graphics frames served,
// the retraces they took, retraces lost to lags longer than a retrace, and
// the real time they took in milliseconds; the time from the page's start
// to the first main menu shown.
struct WebPace {
  long long frames = 0, retraces = 0, skipped = 0;
  long long keyWaits = 0;  // times the game blocked for a key
  int inKeyWait = 0;        // it is blocked for one now
  long long keysTaken = 0;
  long long keyTakenAt = -1;  // the retrace in which the last key was taken
  long long heldFor = -1;     // the retrace the clock is held before (HoldClockAt)
  long long presents = 0;  // pictures drawn on the canvas, and what they took
  double presentMs = 0;
  double frameMs = 0;
  double firstMenuMs = -1;
};

class WebHost : public HostCore {
 public:
  virtual WebPace Pace() const = 0;
  // For the browser test: the clock stops before it passes `retrace` (the
  // game blocks wanting retrace + 1) until the hold moves on; a negative
  // number lets it run.
  virtual void HoldClockAt(std::int64_t retrace) = 0;

 protected:
  using HostCore::HostCore;
};

std::unique_ptr<WebHost> MakeWebHost(KeyScript script, WebGame game);

// Writes a file of the game directory whole (a new file renamed over the
// old one) and has the page store the folder; false when it cannot.
bool WriteGameFile(std::string_view name, const std::string& bytes);
// Has the page store the game folder in the browser's database.
void SyncGameFolder();
}  // namespace hop
