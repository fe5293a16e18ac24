#include "game/sine_table.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>

#include "core/cp437.h"
#include "core/files.h"
#include "pc/console/console.h"
#include "pc/exit.h"
#include "pc/graphics.h"

namespace hop {

std::array<double, 91> SlopeSineTable{};

namespace {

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

void LoadSineFile() {
  std::ifstream file(GameFile("sini.txt"), std::ios::binary);
  if (!file) {
    CloseGraphics();
    WriteLine("Error #324Y: Missäs se SINI.TXT on? No, antaa kuulua, perkele!"_cp);
    ExitProgram(0, ExitKind::Error);
  }
  std::string line;
  for (int i = 0; i <= 90; ++i) {
    double value = 0;
    if (std::getline(file, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      value = LineValue(line);
    } else if (file.bad()) {
      RunTimeError(100, "cannot read " + GameFile("sini.txt").string());
    }
    SlopeSineTable[static_cast<std::size_t>(i)] = value / 1000000.0;
  }
}

}  // namespace hop
