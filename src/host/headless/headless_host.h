#pragma once
// The headless host (doc/command-line.md): no window and no sound; a virtual
// clock that moves only when the game waits; keys only from the key script;
// snapshots of the screen into a folder.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/game_clock.h"
#include "app/key_script.h"
#include "pc/host.h"

namespace hop {

class HeadlessHost final : public Host {
 public:

  // dumpDir: where snapshots go (created if missing; index.tsv is started
  // anew), or none. `recorder` is told every key typed.
  HeadlessHost(KeyScript script, std::optional<std::filesystem::path> dumpDir, KeyRecorder recorder = {});

  void PollKeys() override;
  // Writes a snapshot (reason key), then moves the clock to the time the
  // next scripted key is typed (at least the next retrace) and types it; with
  // the script used up, throws ProgramExit{3, InputExhausted}.
  void WaitForKey() override;
  void KeyTaken() override;
  std::int64_t RetraceCount() override { return clock_.Retrace(); }
  void WaitUntilRetrace(std::int64_t n) override;
  void Pause(int ms) override;
  void Tone(int) override {}
  bool SetKeyRepeat(int, double) override { return true; }
  // Writes the final snapshot (reason exit).
  void ProgramEnding(const ProgramExit& exit) override;

  std::int64_t Ticks() const { return clock_.Ticks(); }
  int SnapshotCount() const { return snapshots_; }

 private:
  void Snapshot(const char* reason);

  KeyScriptPlayer player_;
  std::optional<std::filesystem::path> dumpDir_;
  GameClock clock_;
  int snapshots_ = 0;
  bool dumpFailed_ = false;
};

// Creates the dump folder if needed; returns an error message on failure.
std::optional<std::string> PrepareDumpDir(const std::filesystem::path& dir);

}  // namespace hop
