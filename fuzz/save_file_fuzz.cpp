// The save file's reader on any bytes: it fills the tables or ends in
// run-time error 106; what it read writes back as a file it reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "pc/exit.h"
#include "shell/save_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace hop;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  try {
    ParseSaveFile(bytes, "topten.ski");
  } catch (const ProgramExit& e) {
    if (e.status != 106) std::abort();
    return 0;
  }
  const std::string written = SaveFileText();
  ParseSaveFile(written, "topten.ski");
  if (SaveFileText() != written) std::abort();
  return 0;
}
