/*
 * Derives the board's entries from a verified run's trace events: one jump entry per non-practice,
 * non-fallen jump, and one season entry per human player at a season's final standings. Each
 * entry's identity is a SHA-256 over the JSON of what decided it. That JSON is tied to the run's
 * start (the seed and the starting save file's hash) and to the season's count within the session.
 * Seasons are counted from the events themselves: a competition number that falls back starts a
 * new season, and the standings of competition 15 end one.
 */
#include "board/entries.h"

#include <map>
#include <nlohmann/json.hpp>

#include "core/sha256.h"

namespace hop::board {

using nlohmann::json;

Entries EntriesOf(const ReplayFacts& facts, const std::vector<std::string>& events) {
  // The start string ties every identity to this seed and save file; a run with no save file says
  // "missing" in place of a hash.
  const std::string start = "seed " + std::to_string(facts.seed) + "|topten " +
                            (facts.topten ? Sha256Hex(*facts.topten) : std::string("missing"));
  Entries out;
  int season = 0;                        // which season of the session
  std::map<int, std::string> humans;     // jumper -> name, this season
  int lastCompetition = 0;
  for (std::size_t i = 0; i < events.size(); ++i) {
    // With exceptions off, parse returns a discarded value on bad text, and that is turned into a
    // runtime_error. A missing or mistyped field instead makes at() or get() throw the JSON
    // library's own exception.
    const json e = json::parse(events[i], nullptr, false);
    if (e.is_discarded() || !e.is_object()) throw std::runtime_error("the verifier wrote a malformed event");
    const std::string kind = e.value("event", "");
    if (kind == "jump") {
      // Practice jumps neither give entries nor add a jumper to the season's humans.
      if (e.at("practice").get<bool>()) continue;
      const int competition = e.at("competition").get<int>();
      if (competition < lastCompetition) {  // a season left unfinished, and a new one
        ++season;
        humans.clear();
      }
      lastCompetition = competition;
      humans[e.at("jumper").get<int>()] = e.at("name").get<std::string>();
      // A fallen jump has already added its jumper to humans before it is skipped, so a player who
      // only fell still gets a season entry.
      if (e.at("fallen").get<bool>()) continue;
      JumpEntry j;
      j.event = static_cast<int>(i);
      j.hill = e.at("hill").get<int>();
      j.competition = e.at("competition").get<int>();
      j.round = e.at("round").get<int>();
      j.name = e.at("name").get<std::string>();
      j.distance = e.at("distance").get<int>();
      // A null total leaves the entry's points unset.
      if (!e.at("total").is_null()) j.points = e.at("total").get<int>();
      // What decided the jump, and what it gave; not who it was said to be.
      json decided = {{"start", start},
                      {"season", season},
                      {"competition", j.competition},
                      {"round", j.round},
                      {"hill", j.hill},
                      {"jumper", e.at("jumper")},
                      {"distance", j.distance},
                      {"marks", e.at("marks")},
                      {"total", e.at("total")},
                      {"fallen", e.at("fallen")},
                      {"telemark", e.at("telemark")},
                      {"cancelled", e.at("cancelled")},
                      {"frames", e.at("frames")}};
      j.identity = "jump " + Sha256Hex(decided.dump());
      out.jumps.push_back(std::move(j));
    } else if (kind == "standings" && e.at("competition").get<int>() == 15) {
      // The season's last standings: each human player's cup points.
      const auto order = e.at("order").get<std::vector<int>>();
      const auto points = e.at("points").get<std::vector<int>>();
      for (const auto& [jumper, name] : humans) {
        SeasonEntry s;
        s.event = static_cast<int>(i);
        s.name = name;
        // A human missing from the order keeps the place one past its end, and their points stay
        // unset.
        s.place = static_cast<int>(order.size()) + 1;
        for (std::size_t k = 0; k < order.size() && k < points.size(); ++k)
          if (order[k] == jumper) {
            s.place = static_cast<int>(k) + 1;
            s.points = points[k];
          }
        // The whole standings event goes into the identity, so any change in it gives new season
        // identities.
        const json decided = {{"start", start}, {"season", season}, {"jumper", jumper}, {"standings", e}};
        s.identity = "season " + Sha256Hex(decided.dump());
        out.seasons.push_back(std::move(s));
      }
      // After the final standings, the next jump belongs to a new season whatever its competition
      // number.
      humans.clear();
      ++season;
      lastCompetition = 0;
    }
  }
  return out;
}

}  // namespace hop::board
