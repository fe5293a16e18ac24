// Whole replay files, as strangers send them: read as --verify reads them,
// played on the headless clock from a scratch copy of the game's own data,
// and reported. Nothing may crash or hang, no message may span lines, and
// the scratch folder goes with the run.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/replay.h"
#include "app/replay_files.h"
#include "app/run_program.h"
#include "app/verify_report.h"
#include "core/files.h"
#include "core/random.h"
#include "core/trace.h"
#include "host/headless/headless_host.h"
#include "pc/exit.h"
#include "shell/main_menu.h"
#include "shell/program_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace hop;
  ReplayParse parsed = ParseReplay(std::string_view(reinterpret_cast<const char*>(data), size));
  if (parsed.error) {
    if (parsed.error->find('\n') != std::string::npos) std::abort();
    return 0;
  }
  std::filesystem::path made;
  {
    ScratchGameDir scratch;
    const auto problem = scratch.Make(parsed.replay.header, HOPLAUS_FUZZ_DATA_DIR);
    made = scratch.Path();
    if (problem) {
      if (problem->find('\n') != std::string::npos) std::abort();
    } else {
      ResetProgramState();
      SetGameDirectory(scratch.Path());
      HeadlessHost host(parsed.replay.keys, std::nullopt);
      SeedRandom(parsed.replay.header.seed);
      SetRandomConstant(parsed.replay.header.rngConstant);
      std::vector<std::string> events;
      SetTraceListener([&](std::string_view event, const std::string& json) {
        if (IsClaimedEvent(event)) events.push_back(json);
      });
      const ProgramExit ended = RunProgram(host, RunGame);
      static std::FILE* const sink = std::fopen("/dev/null", "w");
      ReportVerification(parsed.replay, events, ended, sink);
    }
  }
  if (!made.empty() && std::filesystem::exists(made)) std::abort();
  return 0;
}
