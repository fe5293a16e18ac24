#pragma once
// Verifying a replay in a child process: the game's own program, started
// in an empty scratch folder with an empty environment, no inherited
// descriptors, limits on its CPU time, memory, file sizes and processes,
// and a deadline after which it is killed.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace hop::board {

struct SandboxLimits {
  int cpuSeconds = 5;
  unsigned long dataBytes = 512ul << 20;   // RLIMIT_DATA: the heap and other private memory
  unsigned long fileBytes = 16ul << 20;    // RLIMIT_FSIZE: the largest file it may write
  unsigned long outputBytes = 8ul << 20;   // what the board reads of its output
  std::chrono::milliseconds deadline{10000};
};

struct Verification {
  enum class Result {
    Verified,     // the run gives what the replay claims
    Differs,      // it does not (report says where)
    Failed,       // the verifier could not run the replay (report says why)
    Crashed,      // killed by a signal, or a limit hit
    TimedOut,     // past the deadline
    TooMuchOutput,
  } result = Result::Failed;
  int status = -1;                  // the verifier's exit status, when it exited
  std::vector<std::string> events;  // the replayed run's trace events, JSON lines
  std::string report;               // the verifier's human report (stdout and stderr)
};

// `verifier`: the game's program; `data`: the game data to verify against;
// `replay`: the file's bytes; `scratchRoot`: where the scratch folder is made.
Verification VerifyInSandbox(const std::filesystem::path& verifier, const std::filesystem::path& data,
                             const std::string& replay, const std::filesystem::path& scratchRoot,
                             const SandboxLimits& limits);

// The game's program installed beside this one (the board's own folder).
std::optional<std::filesystem::path> VerifierBesideMe();

}  // namespace hop::board
