/*
 * Finds one field in a single left-to-right pass, with one index i that the lambdas share and
 * move. Each name is read, then its value, and the first field named `key` is returned at once, so
 * anything malformed after it is never looked at. An unexpected character, a missing colon or
 * comma, or reaching the closing brace without a match gives none.
 */
#include "core/json.h"

#include <charconv>

namespace hop {

std::optional<std::string> JsonField(std::string_view json, std::string_view key) {
  std::size_t i = 0;
  auto skipBlanks = [&] {
    while (i < json.size() && (json[i] == ' ' || json[i] == '\t')) ++i;
  };
  // A string at i (after its opening quote), decoded; i ends after it.
  auto readString = [&]() -> std::optional<std::string> {
    std::string out;
    for (++i; i < json.size(); ++i) {
      const char ch = json[i];
      if (ch == '"') {
        ++i;
        return out;
      }
      if (ch != '\\') {
        out.push_back(ch);
        continue;
      }
      if (++i >= json.size()) return std::nullopt;
      switch (json[i]) {
        case 'n': out.push_back('\n'); break;
        case 'r': out.push_back('\r'); break;
        case 't': out.push_back('\t'); break;
        case 'u': {
          unsigned code = 0;
          if (i + 4 >= json.size()) return std::nullopt;
          const char* digits = json.data() + i + 1;
          if (std::from_chars(digits, digits + 4, code, 16).ptr != digits + 4) return std::nullopt;
          out.push_back(static_cast<char>(code & 0x7F));
          i += 4;
          break;
        }
        default: out.push_back(json[i]);
      }
    }
    return std::nullopt;
  };
  skipBlanks();
  if (i >= json.size() || json[i++] != '{') return std::nullopt;
  for (;;) {
    skipBlanks();
    if (i >= json.size() || json[i] != '"') return std::nullopt;
    const auto name = readString();
    skipBlanks();
    if (!name || i >= json.size() || json[i++] != ':') return std::nullopt;
    skipBlanks();
    std::optional<std::string> value;
    if (i < json.size() && json[i] == '"') {
      value = readString();
    } else {
      const std::size_t start = i;
      int depth = 0;
      // A bare value runs to the next comma or closing brace outside brackets, so an array's
      // commas stay in it; blanks before that comma stay in the text.
      while (i < json.size() && (depth > 0 || (json[i] != ',' && json[i] != '}'))) {
        if (json[i] == '[') ++depth;
        if (json[i] == ']') --depth;
        ++i;
      }
      value = std::string(json.substr(start, i - start));
    }
    if (!value) return std::nullopt;
    if (*name == key) return value;
    skipBlanks();
    if (i >= json.size() || json[i] != ',') return std::nullopt;
    ++i;
  }
}

}  // namespace hop
