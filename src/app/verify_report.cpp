#include "app/verify_report.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>

#include "core/json.h"

namespace hop {

namespace {

std::string Field(const std::string& json, std::string_view key) { return JsonField(json, key).value_or("?"); }

// A mark or score in tenths, as "17.5".
std::string Tenths(const std::string& text) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end) return text;
  char out[32];
  std::snprintf(out, sizeof out, "%s%ld.%ld", v < 0 ? "-" : "", std::labs(v) / 10, std::labs(v) % 10);
  return out;
}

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
    line = "competition " + Field(json, "competition") + ", " + (round == "-1" ? "trial round" : "round " + round);
  }
  line += ": player " + Field(json, "player") + " " + Field(json, "name") + ", hill " + Field(json, "hill") + ": ";
  if (Field(json, "cancelled") == "true") return line + "cancelled, total 0.0";
  line += Field(json, "distance") + " m";
  if (Field(json, "fallen") == "true") line += " (fell)";
  line += ", marks";
  for (const std::string& m : Numbers(Field(json, "marks"))) line += " " + Tenths(m);
  const std::string total = Field(json, "total");
  if (total != "null") line += ", total " + Tenths(total);
  if (Field(json, "record") == "true") line += ", a new hill record";
  return line;
}

}  // namespace

bool ReportVerification(const std::vector<std::string>& claims, const std::vector<std::string>& events,
                        std::FILE* out) {
  std::vector<std::pair<std::string, std::string>> players;  // jumper number, name
  std::optional<std::string> lastStandings;
  for (const std::string& e : events) {
    const std::string event = Field(e, "event");
    if (event == "jump") {
      std::fprintf(out, "%s\n", JumpLine(e).c_str());
      const std::pair<std::string, std::string> who{Field(e, "jumper"), Field(e, "name")};
      if (Field(e, "practice") == "false" && std::find(players.begin(), players.end(), who) == players.end())
        players.push_back(who);
    } else if (event == "standings") {
      lastStandings = e;
    } else if (event == "topten") {
      std::fprintf(out, "top ten: %s enters at %s with %s points\n", Field(e, "name").c_str(),
                   Field(e, "entry").c_str(), Field(e, "points").c_str());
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
        const std::size_t place = static_cast<std::size_t>(at - order.begin());
        line += " " + name + " " + std::to_string(place + 1) + ". with " +
                (place < points.size() ? points[place] : std::string("?")) + " points;";
      }
    }
    line.pop_back();
    std::fprintf(out, "%s\n", line.c_str());
  } else {
    std::fprintf(out, "season: no cup competition\n");
  }
  for (std::size_t i = 0; i < std::max(claims.size(), events.size()); ++i) {
    if (i < claims.size() && i < events.size() && claims[i] == events[i]) continue;
    std::fprintf(out, "differs from what the replay claims, at event %zu:\n  claimed: %s\n  replayed: %s\n", i + 1,
                 i < claims.size() ? claims[i].c_str() : "(nothing)",
                 i < events.size() ? events[i].c_str() : "(nothing)");
    return false;
  }
  std::fprintf(out, "verified: these keys on this data give what the replay claims (%zu events)\n", events.size());
  return true;
}

}  // namespace hop
