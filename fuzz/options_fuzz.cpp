// The command line's parser on any arguments (NUL-separated): options or
// one line naming the problem.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/options.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.emplace_back();
    } else {
      args.back().push_back(static_cast<char>(data[i]));
    }
  }
  // A script file is read from the disk; the fuzzer does not go there.
  for (const std::string& a : args)
    if (a.rfind("--keys-file", 0) == 0) return 0;
  const hop::OptionsParse parsed = hop::ParseOptions(args);
  if (parsed.error && (parsed.error->empty() || parsed.error->find('\n') != std::string::npos)) std::abort();
  return 0;
}
