/*
 * Walks the text one decoded character at a time. Printable characters are copied as their own
 * bytes and controls become escapes. A byte that does not start valid UTF-8 is escaped alone, and
 * decoding resumes at the next byte.
 */
#include "core/terminal_text.h"

#include <cstdint>
#include <cstdio>

#include "core/cp437.h"

namespace hop {

namespace {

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
    const auto decoded = DecodeUtf8(utf8, 0);
    if (!decoded) {
      std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned char>(utf8[0]));
      out += escape;
      utf8.remove_prefix(1);
      continue;
    }
    const auto [c, length] = *decoded;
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
