#include "app/replay_checks.h"

#include <charconv>
#include <set>
#include <vector>

#include "core/cp437.h"
#include "core/terminal_text.h"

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

// The save file's lines, without their line ends.
std::vector<std::string_view> SaveLines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
  }
  return lines;
}

std::optional<int> Number(std::string_view text) {
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  int v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

std::string Name(std::string_view cp437) { return TerminalSafe(Cp437ToUtf8(cp437)); }

constexpr int kTopTen = 10, kHills = 15;

}  // namespace

std::string DescribeReplayStart(const ReplayHeader& header) {
  std::string out = "seed " + std::to_string(header.seed) + "\n";
  if (header.rngConstant)
    out += "testing aid in force: --rng-constant " + std::to_string(*header.rngConstant) +
           " (every draw fixed): not a real season\n";
  if (!header.topten) return out + "starting from no topten.ski\n";
  const auto lines = SaveLines(*header.topten);
  std::string topTen = "starting top ten:", records = "starting hill records:";
  bool readable = lines.size() >= 3 * kTopTen + 2 * kHills;
  for (int e = 0; readable && e < kTopTen; ++e) {
    const auto points = Number(lines[3 * e + 2]);
    readable = points.has_value();
    if (readable)
      topTen += " " + std::to_string(e + 1) + ". " + Name(lines[3 * e]) + " " + std::to_string(*points) +
                (e + 1 < kTopTen ? ";" : "");
  }
  for (int h = 0; readable && h < kHills; ++h) {
    const auto metres = Number(lines[3 * kTopTen + 2 * h + 1]);
    readable = metres.has_value();
    if (readable)
      records += " hill " + std::to_string(h) + " " + std::to_string(*metres) + " m " +
                 Name(lines[3 * kTopTen + 2 * h]) + (h + 1 < kHills ? ";" : "");
  }
  if (!readable) return out + "starting from a topten.ski not in the form the game writes\n";
  return out + topTen + "\n" + records + "\n";
}

bool ReportEnding(std::optional<int> claimed, const ProgramExit& ended, std::FILE* out) {
  std::string how;
  switch (ended.kind) {
    case ExitKind::Normal: how = "ended by itself with status " + std::to_string(ended.status); break;
    case ExitKind::Error: how = "stopped with an error, status " + std::to_string(ended.status); break;
    case ExitKind::Break: how = "ended by Ctrl-Break, status " + std::to_string(ended.status); break;
    case ExitKind::InputExhausted: how = "waits for a key after the last one"; break;
    case ExitKind::WindowClosed: how = "ended by closing the window, status " + std::to_string(ended.status); break;
  }
  bool ok = false;
  if (claimed) {
    ok = *claimed == ended.status;
    how += ok ? ", as recorded" : ", but the recorded session ended with status " + std::to_string(*claimed);
  } else {
    ok = ended.kind != ExitKind::Error;
    how += ok ? " (the replay does not say how its session ended)"
              : "; a replay that does not say how its session ended must play all its keys without one";
  }
  std::fprintf(out, "the replayed run %s\n", how.c_str());
  return ok;
}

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
