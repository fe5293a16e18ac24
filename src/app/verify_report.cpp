/*
 * Writes the human-readable report of a --verify run from the replay's header, the replayed trace
 * events and how the run ended. Events are JSON lines read field by field with JsonField, so a
 * missing field shows as "?" and does not fail. ReportVerification prints the start, one line per
 * jump, the season's result and the ending. It then compares the claimed events with the replayed
 * ones line for line, and returns false on the first difference or on an ending unlike the
 * recorded one. Text taken from the replay passes through TerminalSafe before it is printed.
 */
#include "app/verify_report.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>

#include "core/cp437.h"
#include "core/json.h"
#include "core/terminal_text.h"

namespace hop {

namespace {

// A field missing from the event reads as "?", so a line is still printed for it.
std::string Field(const std::string& json, std::string_view key) { return JsonField(json, key).value_or("?"); }

// A mark or score in tenths, as "17.5".
std::string Tenths(const std::string& text) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  // Anything that is not wholly a decimal integer, such as "null" or "?", is returned as it
  // stands; "175" gives "17.5" and "-3" gives "-0.3". The empty check is needed because strtol
  // leaves end on the terminator for "".
  if (text.empty() || *end) return text;
  char out[32];
  std::snprintf(out, sizeof out, "%s%ld.%ld", v < 0 ? "-" : "", std::labs(v) / 10, std::labs(v) % 10);
  return out;
}

// Splits a flat JSON array of numbers into their texts without converting them: "[175, 180,170]"
// gives "175", "180", "170". Empty entries are dropped, so "[]" gives none.
std::vector<std::string> Numbers(const std::string& array) {
  std::vector<std::string> out;
  std::string current;
  for (char ch : array) {
    if (ch == '[' || ch == ' ') continue;
    if (ch == ',' || ch == ']') {
      if (!current.empty()) out.push_back(current);
      current.clear();
    } else {
      current.push_back(ch);
    }
  }
  return out;
}

std::string JumpLine(const std::string& json) {
  std::string line;
  const std::string round = Field(json, "round");
  if (Field(json, "practice") == "true") {
    line = "practice";
  } else {
    // Round -1 is the trial round, so it is named as such and not by its number.
    line = "competition " + Field(json, "competition") + ", " + (round == "-1" ? "trial round" : "round " + round);
  }
  line += ": player " + Field(json, "player") + " " + Field(json, "name") + ", hill " + Field(json, "hill") + ": ";
  // A cancelled jump shows no distance or marks.
  if (Field(json, "cancelled") == "true") return line + "cancelled, total 0.0";
  line += Field(json, "distance") + " m";
  if (Field(json, "fallen") == "true") line += " (fell)";
  line += ", marks";
  for (const std::string& m : Numbers(Field(json, "marks"))) line += " " + Tenths(m);
  const std::string total = Field(json, "total");
  // A null total is left out of the line rather than shown as "null".
  if (total != "null") line += ", total " + Tenths(total);
  if (Field(json, "record") == "true") line += ", a new hill record";
  return line;
}

// The save file's lines, without their line ends.
std::vector<std::string_view> SaveLines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    // With no '\n' left, end is npos and substr keeps the rest, so a last line without a line end
    // is still kept. The loop stops once bytes is empty, so a file ending in '\n' gives no empty
    // last line.
    std::string_view line = bytes.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
  }
  return lines;
}

// A number line of the save file, blanks around it allowed.
std::optional<int> Number(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  int v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // Empty or partly numeric text, such as "12a", gives nothing, and the caller then treats the
  // whole file as unreadable.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

// Names in the save file are CP437 bytes; they are converted to UTF-8 and then passed through
// TerminalSafe.
std::string Name(std::string_view cp437) { return TerminalSafe(Cp437ToUtf8(cp437)); }

// The save file holds 10 top-ten entries of three lines each (name first, points third), then 15
// hill records of two lines each (name, then metres): 60 lines in all.
constexpr int kTopTen = 10, kHills = 15;

// A line made of the replay's text, shown so that nothing in it acts on the
// terminal.
void PrintLine(std::FILE* out, const std::string& line) { std::fprintf(out, "%s\n", TerminalSafe(line).c_str()); }

}  // namespace

std::string DescribeReplayStart(const ReplayHeader& header) {
  std::string out = "seed " + std::to_string(header.seed) + "\n";
  if (header.rngConstant)
    out += "testing aid in force: --rng-constant " + std::to_string(*header.rngConstant) +
           " (every draw fixed): not a real season\n";
  // Without a save file the start is described in one line, and no top ten is read.
  if (!header.topten) return out + "starting from no topten.ski\n";
  const auto lines = SaveLines(*header.topten);
  std::string topTen = "starting top ten:", records = "starting hill records:";
  // Fewer than 60 lines, or any points or metres line that is not a whole number, marks the whole
  // file unreadable. The loops stop at the first bad line, and then only the one-line refusal is
  // returned.
  bool readable = lines.size() >= 3 * kTopTen + 2 * kHills;
  for (int e = 0; readable && e < kTopTen; ++e) {
    const auto points = Number(lines[3 * e + 2]);
    readable = points.has_value();
    // The ';' separates entries and is left off after the tenth.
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
    // With a claim, only the status counts: a run that ended with the claimed status passes
    // whatever its kind.
    ok = *claimed == ended.status;
    how += ok ? ", as recorded" : ", but the recorded session ended with status " + std::to_string(*claimed);
  } else {
    // Without a claim, any ending but an error passes, InputExhausted included.
    ok = ended.kind != ExitKind::Error;
    how += ok ? " (the replay does not say how its session ended)"
              : "; a replay that does not say how its session ended must play all its keys without one";
  }
  std::fprintf(out, "the replayed run %s\n", how.c_str());
  return ok;
}

bool ReportVerification(const Replay& replay, const std::vector<std::string>& events, const ProgramExit& ended,
                        std::FILE* out) {
  std::fputs(DescribeReplayStart(replay.header).c_str(), out);
  const std::vector<std::string>& claims = replay.claims;
  // Cup jumpers in the order of their first non-practice jump, each (jumper, name) pair kept once.
  // A jumper who appears under two names is listed twice.
  std::vector<std::pair<std::string, std::string>> players;  // jumper number, name
  std::optional<std::string> lastStandings;
  for (const std::string& e : events) {
    const std::string event = Field(e, "event");
    if (event == "jump") {
      PrintLine(out, JumpLine(e));
      const std::pair<std::string, std::string> who{Field(e, "jumper"), Field(e, "name")};
      if (Field(e, "practice") == "false" && std::find(players.begin(), players.end(), who) == players.end())
        players.push_back(who);
    } else if (event == "standings") {
      // Only the last standings event is kept, because it alone gives the season's result.
      lastStandings = e;
    } else if (event == "topten") {
      PrintLine(out, "top ten: " + Field(e, "name") + " enters at " + Field(e, "entry") + " with " +
                         Field(e, "points") + " points");
    }
  }
  if (lastStandings) {
    const auto order = Numbers(Field(*lastStandings, "order"));
    const auto points = Numbers(Field(*lastStandings, "points"));
    std::string line = "season: after competition " + Field(*lastStandings, "competition") + ":";
    for (const auto& [jumper, name] : players) {
      const auto at = std::find(order.begin(), order.end(), jumper);
      if (at == order.end()) {
        line += " " + name + " without cup points;";
      } else {
        // order and points are parallel arrays. The jumper's index in order is their place less
        // one and also indexes their points; a points array that is too short shows "?".
        const std::size_t place = static_cast<std::size_t>(at - order.begin());
        line += " " + name + " " + std::to_string(place + 1) + ". with " +
                (place < points.size() ? points[place] : std::string("?")) + " points;";
      }
    }
    // Drops the trailing ';' after the last player, or the ':' when no cup jump was made.
    line.pop_back();
    PrintLine(out, line);
  } else {
    std::fprintf(out, "season: no cup competition\n");
  }
  // The ending is printed before the events are compared, so it appears even when a difference
  // stops the report early. Its verdict counts only after all events match.
  const bool endedAsRecorded = ReportEnding(replay.exitStatus, ended, out);
  // Runs to the longer of the two lists, so an event missing on either side counts as a difference
  // shown as "(nothing)". Only the first difference is printed.
  for (std::size_t i = 0; i < std::max(claims.size(), events.size()); ++i) {
    if (i < claims.size() && i < events.size() && claims[i] == events[i]) continue;
    std::fprintf(out, "differs from what the replay claims, at event %zu:\n", i + 1);
    PrintLine(out, "  claimed: " + (i < claims.size() ? claims[i] : std::string("(nothing)")));
    PrintLine(out, "  replayed: " + (i < events.size() ? events[i] : std::string("(nothing)")));
    return false;
  }
  if (!endedAsRecorded) {
    std::fprintf(out, "refused: the replayed run did not end as the recorded session did\n");
    return false;
  }
  std::fprintf(out, "verified: these keys on this data give what the replay claims (%zu events)\n", events.size());
  return true;
}

}  // namespace hop
