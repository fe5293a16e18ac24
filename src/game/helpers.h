#pragma once
// Small helpers every part of the game shares.
#include <cstdint>
#include <string>
#include <string_view>

namespace hop {

// A score in tenths as the game shows it: 1234 → "123.4", 7 → ".7", -5 → "-.5".
std::string FormatTenths(int tenths);

// Takes every waiting key; returns the last one taken, or `kept` when none
// was waiting (a screen's last key stays what it was).
std::uint8_t FlushKeys(std::uint8_t kept = 0);

// A 2000 Hz tone for 10 milliseconds.
void Beep();

// A typed line as a number: leading blanks skipped, then an optional sign and
// digits and nothing else; any other line, or a value that does not fit a
// 16-bit integer, is 0.
int ParseMenuNumber(std::string_view line);

}  // namespace hop
