// The readings of what the board keeps, and the answers kept between
// changes.
#include "board/service.h"
#include "core/cp437.h"
#include "game/game_data.h"

namespace hop::board {

using nlohmann::json;

namespace {

// Answers kept at most; past it, all are dropped and made again.
constexpr std::size_t kCachedAnswers = 4096;

}  // namespace

// Answers are kept under their key while the store's change count stays the same. The first lookup
// after any change empties the whole cache, so no answer outlives the rows it was made from by
// more than one change.
Answer Board::Cached(const std::string& key, const std::function<Answer()>& make) {
  // The count is read before the rows: an answer made from rows newer than
  // it is only dropped sooner.
  const std::int64_t changes = store_->Changes();
  {
    std::lock_guard lock(cacheMutex_);
    if (changes != cacheChanges_) {
      cache_.clear();
      cacheChanges_ = changes;
    }
    if (const auto it = cache_.find(key); it != cache_.end()) return it->second;
  }
  // The answer is made outside the lock, so a slow read does not block other lookups. Two threads
  // missing the same key may both make it; emplace keeps the first one stored.
  Answer a = make();
  std::lock_guard lock(cacheMutex_);
  // Only 200 answers are kept, and only if no other caller has moved cacheChanges_ on since this
  // one read the count. An answer made under an older count is therefore never stored into a newer
  // cache.
  if (a.status == 200 && changes == cacheChanges_) {
    // A full cache is emptied as a whole rather than trimmed; the next lookups refill it.
    if (cache_.size() >= kCachedAnswers) cache_.clear();
    cache_.emplace(key, a);
  }
  return a;
}

Answer Board::Hills() {
  return Cached("hills", [this] { return HillsNow(); });
}

// Gives one entry per hill, 0 to kHills-1, each with its single best record (limit 1, offset 0),
// or null when the hill has none.
Answer Board::HillsNow() {
  json hills = json::array();
  for (int h = 0; h < kHills; ++h) {
    const auto best = store_->HillRecords(h, 1, 0);
    json record = nullptr;
    if (!best.empty())
      record = {{"id", best[0].id},
                {"name", best[0].name},
                {"distance", best[0].distance},
                {"points", Points(best[0].points)},
                {"date", Date(best[0].received)},
                {"replay", best[0].replay}};
    hills.push_back({{"hill", h},
                     {"name", Cp437ToUtf8(kHillNames[static_cast<std::size_t>(h)])},
                     {"k_point", kHillKPoints[static_cast<std::size_t>(h)]},
                     {"record", record}});
  }
  return Json(200, {{"hills", hills}});
}

Answer Board::HillRecords(int hill, int limit, int offset) {
  return Cached("hill " + std::to_string(hill) + " " + std::to_string(limit) + " " + std::to_string(offset),
                [=, this] { return HillRecordsNow(hill, limit, offset); });
}

// The hill must lie in 0..kHills-1, because it indexes kHillNames and kHillKPoints directly. The
// body is written as text around AppendList rather than built as a json object.
Answer Board::HillRecordsNow(int hill, int limit, int offset) {
  const auto rows = store_->HillRecords(hill, limit, offset);
  Answer a;
  a.body.reserve(256 + 200 * rows.size());
  a.body = "{\"hill\":" + std::to_string(hill) +
           ",\"name\":" + json(Cp437ToUtf8(kHillNames[static_cast<std::size_t>(hill)])).dump() +
           ",\"k_point\":" + std::to_string(kHillKPoints[static_cast<std::size_t>(hill)]) + ",\"records\":";
  AppendList(a.body, rows, [](Fields& f, const RecordRow& r) {
    f.Number("place", r.place)
        .Number("id", r.id)
        .Text("name", r.name)
        .Number("distance", r.distance)
        .Maybe("points", r.points)
        .Number("competition", r.competition)
        .Number("round", r.round)
        .Text("date", Date(r.received))
        .Text("replay", r.replay);
  });
  a.body += "}";
  return a;
}

Answer Board::Seasons(int limit, int offset) {
  return Cached("seasons " + std::to_string(limit) + " " + std::to_string(offset),
                [=, this] { return SeasonsNow(limit, offset); });
}

Answer Board::SeasonsNow(int limit, int offset) {
  Answer a;
  a.body = "{\"seasons\":";
  AppendList(a.body, store_->Seasons(limit, offset), [](Fields& f, const SeasonRow& s) {
    f.Number("place", s.place)
        .Number("id", s.id)
        .Text("name", s.name)
        .Number("points", s.points)
        .Number("cup_place", s.cupPlace)
        .Text("date", Date(s.received))
        .Text("replay", s.replay);
  });
  a.body += "}";
  return a;
}

// This answer is not cached. A hidden replay answers 404 exactly like a missing one.
Answer Board::ReplayInfo(const std::string& id) {
  const auto kept = store_->FindReplay(id);
  if (!kept || kept->hidden) return JsonError(404, "no such replay");
  // The stored answer is parsed without exceptions: text that does not parse gives a non-object
  // value, and the reply then lists no entries.
  json answer = json::parse(kept->answer, nullptr, false);
  return Json(200, {{"replay", kept->id},
                    {"date", Date(kept->received)},
                    {"version", kept->version ? json(*kept->version) : json(nullptr)},
                    {"entries", answer.is_object() ? answer.value("entries", json::array()) : json::array()},
                    {"file", "/replays/" + kept->id + ".replay"}});
}

// The file is served only for a known replay that is not hidden. The download name uses the first
// 16 characters of the ID.
Answer Board::ReplayFile(const std::string& id) {
  const auto kept = store_->FindReplay(id);
  const auto file = kept && !kept->hidden ? store_->ReplayFile(id) : std::nullopt;
  if (!file) return JsonError(404, "no such replay");
  Answer a;
  a.body = *file;
  a.contentType = "text/plain; charset=utf-8";
  a.headers.emplace_back("Content-Disposition", "attachment; filename=\"" + id.substr(0, 16) + ".replay\"");
  return a;
}

// This answer is not cached, so each health check reaches the store through Ping before answering.
Answer Board::Health() {
  store_->Ping();
  return Json(200, {{"status", "ok"}});
}

}  // namespace hop::board
