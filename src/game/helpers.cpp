/*
 * Shared helpers over the console layer: score text in tenths, draining waiting keys, a short
 * beep, and strict parsing of a typed menu number.
 */
#include "game/helpers.h"

#include <cstdlib>

#include "pc/console/console.h"

namespace hop {

std::string FormatTenths(int tenths) {
  std::string digits = std::to_string(std::abs(tenths));
  std::string text = tenths < 0 ? "-" : "";
  // All digits but the last go before the point, so 0 gives ".0" and -10 gives "-1.0".
  text += digits.substr(0, digits.size() - 1);
  text += '.';
  text += digits.back();
  return text;
}

std::uint8_t FlushKeys(std::uint8_t kept) {
  while (KeyWaiting()) kept = TakeKey();
  return kept;
}

void Beep() {
  StartTone(2000);
  Pause(10);
  StopTone();
}

int ParseMenuNumber(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && line[i] == ' ') ++i;
  bool negative = false;
  if (i < line.size() && (line[i] == '+' || line[i] == '-')) {
    negative = line[i] == '-';
    ++i;
  }
  if (i == line.size()) return 0;
  long value = 0;
  for (; i < line.size(); ++i) {
    if (line[i] < '0' || line[i] > '9') return 0;
    value = value * 10 + (line[i] - '0');
    // The bound 32768 lets "-32768" through, a positive 32768 is refused below, and stopping early
    // keeps long digit runs from overflowing.
    if (value > 32768) return 0;  // does not fit the number type
  }
  if (negative) value = -value;
  if (value > 32767 || value < -32768) return 0;
  return static_cast<int>(value);
}

}  // namespace hop
