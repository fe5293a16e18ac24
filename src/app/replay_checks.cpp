#include "app/replay_checks.h"

#include <set>

namespace hop {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The first word of a comment line's text, and the rest after blanks.
std::pair<std::string_view, std::string_view> Split(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  std::size_t end = 0;
  while (end < text.size() && !IsBlank(text[end])) ++end;
  std::string_view rest = text.substr(end);
  while (!rest.empty() && IsBlank(rest.front())) rest.remove_prefix(1);
  return {text.substr(0, end), rest};
}

bool IsHeaderField(std::string_view field) {
  return field == "hoplaus" || field == "recorded" || field == "version" || field == "seed" ||
         field == "rng-constant" || field == "topten.ski" || field == "data";
}

// The line as a message shows it: at most 60 characters of it.
std::string Quoted(std::string_view line) {
  constexpr std::size_t kShown = 60;
  return "\"" + std::string(line.substr(0, kShown)) + (line.size() > kShown ? "…" : "") + "\"";
}


}  // namespace

std::optional<std::string> CheckReplayLines(std::string_view text) {
  std::set<std::string, std::less<>> seen;  // header fields, "data NAME" for data lines
  bool body = false;                        // a key or a claim has come
  bool ended = false;                       // the exit claim has come
  std::size_t number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string at = "line " + std::to_string(number) + " " + Quoted(line);
    if (line.empty()) continue;
    if (line.front() != '#') {
      if (ended) return "keys after the claim of how the session ended, at " + at;
      body = true;
      continue;
    }
    const auto [field, rest] = Split(line.substr(1));
    if (IsHeaderField(field)) {
      if (body) return "a header line after the keys or claims, at " + at;
      const std::string key = field == "data" ? "data " + std::string(Split(rest).first) : std::string(field);
      if (!seen.insert(key).second) return "a header line given twice, at " + at;
    } else if (field == "claim") {
      if (ended) return "a claim after the claim of how the session ended, at " + at;
      body = true;
    } else if (field == "exit") {
      if (ended) return "a second claim of how the session ended, at " + at;
      body = ended = true;
    }
    // Any other comment is a note for people, and decides nothing.
  }
  return std::nullopt;
}

}  // namespace hop
