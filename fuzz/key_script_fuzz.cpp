// The key-script parser on any text; a script it takes is played through
// the headless host's clock to its end (or to its window close).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "app/key_script.h"
#include "host/headless/headless_host.h"
#include "pc/console/console.h"
#include "pc/exit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace hop;
  KeyScriptParse parsed = ParseKeyScript(std::string_view(reinterpret_cast<const char*>(data), size));
  if (parsed.error) {
    if (parsed.error->Message().find('\n') != std::string::npos) std::abort();
    return 0;
  }
  ResetConsoleDevice();
  HeadlessHost host(std::move(parsed.script), std::nullopt);
  std::int64_t last = 0;
  try {
    for (;;) {
      host.WaitForKey();
      Console().keys.clear();
      Console().breakPending = false;
      host.KeyTaken();
      if (host.RetraceCount() < last) std::abort();  // the clock never goes back
      last = host.RetraceCount();
    }
  } catch (const ProgramExit& e) {
    // The script runs out, or its <Close> closes the window.
    if (e.status != 3 && e.kind != ExitKind::WindowClosed) std::abort();
  }
  return 0;
}
