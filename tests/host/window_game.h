// A fresh game for a test at the window: the game's data in a temporary
// game folder, the window's own settings under its config/ (instead of the
// player's), the program's state reset and the random generator seeded.
// The player's XDG_CONFIG_HOME comes back when it goes.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "core/random.h"
#include "pc/host.h"
#include "pc/console/console.h"
#include "pc/input_context.h"
#include "pc/vga/vga.h"
#include "shell/program_state.h"
#include "test_support.h"

namespace hop::testing {

class WindowGame : public TempGameDir {
 public:
  explicit WindowGame(std::uint64_t seed) {
    CopyGameData(Path());
    if (const char* config = std::getenv("XDG_CONFIG_HOME")) oldConfig_ = config;
    setenv("XDG_CONFIG_HOME", (Path() / "config").c_str(), 1);
    ResetProgramState();
    ResetConsoleDevice();
    ResetVgaDevice();
    ResetInputContext();
    SeedRandom(seed);
  }
  ~WindowGame() {
    if (oldConfig_)
      setenv("XDG_CONFIG_HOME", oldConfig_->c_str(), 1);
    else
      unsetenv("XDG_CONFIG_HOME");
  }

 private:
  std::optional<std::string> oldConfig_;
};

// A host that passes every call on to another (the window), for a test's
// stand-in to look or act first where it overrides.
class PassingHost : public Host {
 public:
  explicit PassingHost(Host& to) : to_(to) {}

  void PollKeys() override { to_.PollKeys(); }
  void WaitForKey() override { to_.WaitForKey(); }
  void KeyTaken() override { to_.KeyTaken(); }
  std::int64_t RetraceCount() override { return to_.RetraceCount(); }
  void WaitUntilRetrace(std::int64_t n) override { to_.WaitUntilRetrace(n); }
  void RetraceServed(bool frameStart) override { to_.RetraceServed(frameStart); }
  void Pause(int ms) override { to_.Pause(ms); }
  void Tone(int hz) override { to_.Tone(hz); }
  bool SetKeyRepeat(int delayMs, double perSecond) override { return to_.SetKeyRepeat(delayMs, perSecond); }
  void GraphicsModeChanged(bool open) override { to_.GraphicsModeChanged(open); }
  void ProgramEnding(const ProgramExit& exit) override { to_.ProgramEnding(exit); }

 protected:
  Host& to_;
};

}  // namespace hop::testing
