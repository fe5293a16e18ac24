#include "game/sine_table.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>

#include "core/cp437.h"
#include "core/files.h"
#include "pc/console/console.h"
#include "pc/exit.h"
#include "pc/graphics.h"
#include "game/language.h"

namespace hop {

std::array<double, 91> SlopeSineTable{};

namespace {

constexpr double kSineLimit = 1000;

// A line that is wholly a number (blanks in front allowed, nothing after it)
// gives that number; any other line gives 0.
double LineValue(const std::string& line) {
  std::size_t i = 0;
  while (i < line.size() && line[i] == ' ') ++i;
  if (i == line.size()) return 0;
  const std::string rest = line.substr(i);
  if (rest.find_first_of(" \t") != std::string::npos) return 0;
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(rest.c_str(), &end);
  if (end == rest.c_str() || *end != '\0' || errno == ERANGE) return 0;
  // Only plain decimal numbers: no hexadecimal, infinities or NaN.
  if (rest.find_first_not_of("+-0123456789.eE") != std::string::npos) return 0;
  return v;
}

}  // namespace

void ParseSineTable(std::string_view bytes) {
  std::size_t pos = 0;
  for (int i = 0; i <= 90; ++i) {
    double value = 0;
    if (pos < bytes.size()) {
      std::size_t end = bytes.find('\n', pos);
      if (end == std::string_view::npos) end = bytes.size();
      std::string line(bytes.substr(pos, end - pos));
      pos = end + 1;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      value = LineValue(line);
    }
    // A sine lies between -1 and 1; a crafted table's huge values are cut
    // to a range where drawing with them stays within the arithmetic.
    SlopeSineTable[static_cast<std::size_t>(i)] = std::clamp(value / 1000000.0, -kSineLimit, kSineLimit);
  }
}

void LoadSineFile() {
  const std::filesystem::path path = GameFile("sini.txt");
  // 91 lines of a number: nothing past this is read.
  const FileRead file = ReadRegularFile(path, 64 * 1024, /*cutAtLimit=*/true);
  if (file.result == FileRead::Result::Missing) {
    CloseGraphics();
    WriteLine(SayLine("Error #324Y: Missäs se SINI.TXT on? No, antaa kuulua, perkele!"_cp,
                      "Error #324Y: So where is SINI.TXT? Well, speak up, damn it!"));
    ExitProgram(0, ExitKind::Error);
  }
  if (file.result != FileRead::Result::Ok)
    RunTimeError(100, "cannot read " + GameFileShown("sini.txt") + ": " + std::generic_category().message(file.error));
  ParseSineTable(file.bytes);
}

}  // namespace hop
