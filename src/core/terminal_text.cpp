#include "core/terminal_text.h"

#include <cstdint>
#include <cstdio>

namespace hop {

namespace {

// The length of the UTF-8 sequence at the start of `s` and its character;
// 0 when it is not one (cut short, overlong, a surrogate, beyond U+10FFFF).
std::size_t Sequence(std::string_view s, char32_t* out) {
  const auto b0 = static_cast<unsigned char>(s[0]);
  std::size_t length = 0;
  char32_t c = 0, least = 0;
  if (b0 < 0x80) {
    *out = b0;
    return 1;
  } else if ((b0 & 0xE0) == 0xC0) {
    length = 2, c = b0 & 0x1F, least = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    length = 3, c = b0 & 0x0F, least = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    length = 4, c = b0 & 0x07, least = 0x10000;
  } else {
    return 0;
  }
  if (s.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if ((b & 0xC0) != 0x80) return 0;
    c = c << 6 | (b & 0x3F);
  }
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  *out = c;
  return length;
}

bool IsControl(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
         (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

std::string TerminalSafe(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  char escape[16];
  while (!utf8.empty()) {
    char32_t c = 0;
    const std::size_t length = Sequence(utf8, &c);
    if (length == 0) {
      std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned char>(utf8[0]));
      out += escape;
      utf8.remove_prefix(1);
      continue;
    }
    if (!IsControl(c)) {
      out.append(utf8.substr(0, length));
    } else if (c < 0x100) {
      std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned>(c));
      out += escape;
    } else {
      std::snprintf(escape, sizeof escape, "\\u{%04x}", static_cast<unsigned>(c));
      out += escape;
    }
    utf8.remove_prefix(length);
  }
  return out;
}

}  // namespace hop
