/*
 * Runs the game without a window: keys come from the scripted player, time from a virtual clock
 * that moves only in waits and pauses, and each key wait or program end may leave a screen
 * snapshot in the dump folder.
 */
#include "host/headless/headless_host.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "host/headless/snapshot.h"

namespace hop {

HeadlessHost::HeadlessHost(KeyScript script, std::optional<std::filesystem::path> dumpDir, KeyRecorder recorder)
    : player_(std::move(script), std::move(recorder)), dumpDir_(std::move(dumpDir)) {
  if (dumpDir_) {
    std::error_code ec;
    // The error code absorbs a missing index, so the first run in a folder goes on.
    std::filesystem::remove(*dumpDir_ / "index.tsv", ec);  // a new run, a new index
  }
}

void HeadlessHost::PollKeys() { player_.TypeDueKeys(RetraceCount()); }

void HeadlessHost::WaitForKey() {
  Snapshot("key");
  const auto at = player_.NextKeyRetrace(RetraceCount());
  // No scripted key remains, so the run ends with exit code 3.
  if (!at) throw ProgramExit{3, ExitKind::InputExhausted};
  clock_.KeyWait(*at);
  // The next key is typed at its due retrace, then any others already due follow in the same wait.
  player_.TypeNextKey(RetraceCount());
  player_.TypeDueKeys(RetraceCount());
}

void HeadlessHost::KeyTaken() { player_.KeyTaken(RetraceCount()); }

void HeadlessHost::WaitUntilRetrace(std::int64_t n) { clock_.WaitUntil(n); }

void HeadlessHost::Pause(int ms) { clock_.Pause(ms); }

void HeadlessHost::ProgramEnding(const ProgramExit&) { Snapshot("exit"); }

void HeadlessHost::Snapshot(const char* reason) {
  if (!dumpDir_) return;
  ++snapshots_;
  // The counter moves even when writing fails, and only the first failure is reported.
  if (!WriteSnapshot(*dumpDir_, snapshots_, RetraceCount(), reason) && !dumpFailed_) {
    dumpFailed_ = true;
    std::fprintf(stderr, "hoplaus: cannot write the snapshots in %s\n", dumpDir_->c_str());
  }
}

std::optional<std::string> PrepareDumpDir(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (!std::filesystem::is_directory(dir))
    return "cannot create the dump folder " + dir.string() + (ec ? ": " + ec.message() : "");
  return std::nullopt;
}

}  // namespace hop
