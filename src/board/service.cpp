/*
 * Takes replay submissions, checks them on the calling thread, and queues them for a fixed pool of
 * worker threads that run each one in the sandbox and store the verified entries. Submit answers a
 * replay the store already knows from its stored answer. It merges copies of a file still in
 * flight through waiting_, keyed by the file's SHA-256. Work pops jobs under mutex_, Verify runs
 * the sandbox and commits, and Finish hands the one answer to every callback waiting on that ID.
 * The metric counters sit behind metricsMutex_, apart from the queue's mutex_.
 */
#include "board/service.h"

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/replay.h"
#include "board/entries.h"
#include "core/files.h"
#include "core/sha256.h"

namespace hop::board {

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Upper bounds of the verification time histogram, in seconds.
const std::vector<double> kVerifyBuckets = {0.025, 0.05, 0.1, 0.25, 0.5, 1, 2.5, 5, 10};

// The "# version X.Y" line of a replay's header, when it has one.
std::optional<std::string> VersionLine(const std::string& text) {
  // Only the leading comment lines are scanned, and a CRLF ending is trimmed: "# version 1.2\r"
  // gives "1.2".
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.starts_with("# version ")) return line.substr(10);
    if (!line.starts_with("#")) break;  // header lines come before the keys
  }
  return std::nullopt;
}

// The first difference, as the verifier reports it; else its last words.
std::string Reason(const std::string& report) {
  // The text is kept from the first "differs" phrase on, with trailing newlines and spaces
  // trimmed. Past 2000 characters, only the last 2000 remain. Empty text gets a fixed sentence
  // instead.
  std::string text = report;
  if (const auto at = text.find("differs from what the replay claims"); at != std::string::npos)
    text = text.substr(at);
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  if (text.size() > 2000) text = text.substr(text.size() - 2000);
  return text.empty() ? "the replay does not give what it claims" : text;
}

}  // namespace

// The digest is taken of each data file that reads as Ok, up to 64 MB; files that fail are
// skipped, but having none at all throws. The queue bound defaults to 8 per worker (4 workers
// allow 32 queued jobs). The workers start last, once the store is open.
Board::Board(BoardSetup setup) : setup_(std::move(setup)), verifyBuckets_(kVerifyBuckets.size(), 0) {
  for (const std::string& name : DataFileNames()) {
    const FileRead f = ReadRegularFile(setup_.data / name, 64u << 20, false);
    if (f.result == FileRead::Result::Ok) digests_[name] = Sha256Hex(f.bytes);
  }
  if (digests_.empty()) throw std::runtime_error("no game data in " + setup_.data.string());
  store_ = std::make_unique<Store>(setup_.database);
  if (setup_.queue == 0) setup_.queue = 8 * static_cast<std::size_t>(setup_.workers);
  for (int i = 0; i < setup_.workers; ++i) workers_.emplace_back([this] { Work(); });
}

Board::~Board() { Stop(); }

// stopping_ is set under the lock so a waiting worker cannot miss the wakeup. Workers still verify
// every queued job before they return, so join waits for the queue to drain. Clearing workers_
// lets the destructor's second Stop join nothing.
void Board::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& t : workers_) t.join();
  workers_.clear();
}

void Board::Submit(std::string body, std::function<void(Answer)> done) {
  // The checks run from cheapest to dearest: size, parse, known ID, the --rng-constant flag, then
  // the data digests.
  if (body.size() > kMaxReplayBytes) return done(JsonError(413, "a replay is at most 1 MB"));
  const ReplayParse parsed = ParseReplay(body);
  if (parsed.error) {
    const std::string& why = *parsed.error;
    return done(JsonError(400, why.starts_with("not a replay") ? why : "not a replay: " + why));
  }
  const ReplayHeader& header = parsed.replay.header;
  const std::string id = Sha256Hex(body);
  try {
    // A replay the store already keeps is answered with its stored answer before the later checks,
    // whether it is hidden or not. A store that does not answer gives 503.
    if (const auto kept = store_->FindReplay(id)) {
      Answer a;
      a.body = kept->answer;
      return done(a);
    }
  } catch (const Unavailable& e) {
    return done(JsonError(503, "the board's database does not answer now; try again later"));
  }
  if (header.rngConstant)
    return done(JsonError(409, "the replay was made with --rng-constant, a testing aid: it sets no record"));
  // Every data file of the board's, as the replay recorded it.
  for (const auto& file : digests_) {
    const std::string& name = file.first;
    const auto recorded = std::find_if(header.data.begin(), header.data.end(),
                                       [&](const DataDigest& d) { return d.name == name; });
    if (recorded == header.data.end() || recorded->sha256 != file.second)
      return done(JsonError(409, "the replay was made with another " + name + " than the board's"));
  }

  Job job{id, std::move(body), std::nullopt, header.seed, header.topten};
  job.version = VersionLine(job.body);
  {
    std::lock_guard lock(mutex_);
    // A second submission of an ID that is queued or being verified only adds its callback. It
    // does not count against the queue bound.
    if (const auto it = waiting_.find(id); it != waiting_.end()) {
      it->second.push_back(std::move(done));
      return;
    }
    // When the queue is full, done is called while mutex_ is held, so it must not call back into
    // Submit.
    if (queue_.size() >= setup_.queue) {
      done(JsonError(503, "the board has too many replays to verify now; try again in a minute"));
      return;
    }
    waiting_[id].push_back(std::move(done));
    queue_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void Board::Work() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      // Once stopping, a worker keeps taking jobs and returns only when the queue is empty.
      wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    Answer a;
    // Exceptions become answers, so a failing job neither ends the worker thread nor leaves its
    // callbacks unanswered.
    try {
      a = Verify(job);
    } catch (const Unavailable&) {
      a = JsonError(503, "the board's database does not answer now; try again later");
    } catch (const std::exception& e) {
      a = JsonError(500, std::string("the board failed: ") + e.what());
    }
    Finish(job.id, a);
  }
}

void Board::Finish(const std::string& id, const Answer& answer) {
  std::vector<std::function<void(Answer)>> callbacks;
  {
    std::lock_guard lock(mutex_);
    // The callbacks are taken out and erased under the lock. A submission of the same ID after
    // this point starts over and meets the stored replay, if one was stored.
    callbacks = std::move(waiting_[id]);
    waiting_.erase(id);
  }
  for (std::size_t i = 0; i < callbacks.size(); ++i) {
    Answer a = answer;
    // Only the first caller gets 201; with three callers waiting, the statuses are 201, 200, 200.
    if (i > 0 && a.status == 201) a.status = 200;  // the same file, sent again meanwhile
    callbacks[i](std::move(a));
  }
}

Answer Board::Verify(const Job& job) {
  const auto started = std::chrono::steady_clock::now();
  // The timing covers every sandbox run, failed ones included. The buckets are cumulative, so a
  // 0.3 s run counts in 0.5, 1, 2.5, 5 and 10.
  const Verification v = VerifyInSandbox(setup_.verifier, setup_.data, job.body, setup_.scratch, setup_.limits);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  {
    std::lock_guard lock(metricsMutex_);
    ++verifyCount_;
    verifySeconds_ += seconds;
    for (std::size_t b = 0; b < kVerifyBuckets.size(); ++b)
      if (seconds <= kVerifyBuckets[b]) ++verifyBuckets_[b];
  }
  if (v.result != Verification::Result::Verified) {
    // A run that differs, from a replay whose version line names another version, is answered 409
    // as a version mismatch. Every other failure, or a replay with no version line or the same
    // version, gets 422 with the verifier's reason.
    if (v.result == Verification::Result::Differs && job.version && *job.version != setup_.version)
      return JsonError(409, "the replay was made with version " + *job.version +
                                " of the game, and does not verify with this board's version " + setup_.version);
    return JsonError(422, Reason(v.report));
  }

  const Entries entries = EntriesOf(ReplayFacts{job.seed, job.topten}, v.events);
  NewReplay r;
  r.id = job.id;
  r.body = job.body;
  r.received = std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
                   .count();
  r.version = job.version;
  r.jumps = entries.jumps;
  r.seasons = entries.seasons;
  // Commit calls the lambda with its outcome, and the answer text it returns is what the outcome
  // carries. The outcome's ID and holder vectors are indexed in step with r.jumps and r.seasons.
  // An entry counts as "new" when it received an ID.
  const CommitOutcome out = store_->Commit(r, [&](const CommitOutcome& o) {
    json list = json::array();
    auto holder = [](const std::optional<Holder>& h) {
      return h ? json{{"replay", h->replay}, {"name", h->name}} : json(nullptr);
    };
    for (std::size_t i = 0; i < r.jumps.size(); ++i) {
      const JumpEntry& j = r.jumps[i];
      list.push_back({{"kind", "jump"},
                      {"new", o.jumpIds[i].has_value()},
                      {"id", o.jumpIds[i] ? json(*o.jumpIds[i]) : json(nullptr)},
                      {"holder", holder(o.jumpHolders[i])},
                      {"event", j.event},
                      {"name", j.name},
                      {"hill", j.hill},
                      {"competition", j.competition},
                      {"round", j.round},
                      {"distance", j.distance},
                      {"points", Points(j.points)}});
    }
    for (std::size_t i = 0; i < r.seasons.size(); ++i) {
      const SeasonEntry& s = r.seasons[i];
      list.push_back({{"kind", "season"},
                      {"new", o.seasonIds[i].has_value()},
                      {"id", o.seasonIds[i] ? json(*o.seasonIds[i]) : json(nullptr)},
                      {"holder", holder(o.seasonHolders[i])},
                      {"event", s.event},
                      {"name", s.name},
                      {"points", s.points},
                      {"cup_place", s.place}});
    }
    return json{{"replay", r.id},
                {"received", Date(r.received)},
                {"version", r.version ? json(*r.version) : json(nullptr)},
                {"entries", list}}
        .dump();
  });
  // Stored gives 201, and SameFile gives the stored answer with the Answer's default status.
  // AllHeld falls through to a 409 naming the first holder found, looking at jumps before seasons.
  switch (out.kind) {
    case CommitOutcome::Kind::Stored: {
      Answer a;
      a.status = 201;
      a.body = out.answer;
      return a;
    }
    case CommitOutcome::Kind::SameFile: {
      Answer a;
      a.body = out.answer;
      return a;
    }
    case CommitOutcome::Kind::AllHeld:
      break;
  }
  std::optional<Holder> first;
  for (const auto& h : out.jumpHolders)
    if (!first && h) first = h;
  for (const auto& h : out.seasonHolders)
    if (!first && h) first = h;
  json body = {{"error", "every entry of the replay is held already" +
                             (first ? " by " + first->name + " (replay " + first->replay + ")" : std::string())}};
  if (first) body["holder"] = {{"replay", first->replay}, {"name", first->name}};
  return Json(409, body);
}

// Keeps a count of answers for each status code, under metricsMutex_.
void Board::Counted(int status) {
  std::lock_guard lock(metricsMutex_);
  ++answers_[status];
}

// The queue depth is read under mutex_, and that lock is released before metricsMutex_ is taken,
// so the two are never held together here. In the histogram, the +Inf bucket and the count both
// equal verifyCount_.
Answer Board::Metrics() {
  std::ostringstream m;
  std::size_t depth = 0;
  {
    std::lock_guard lock(mutex_);
    depth = queue_.size();
  }
  std::lock_guard lock(metricsMutex_);
  m << "# HELP hoplaus_board_submissions_total Replays sent, by the status answered.\n"
    << "# TYPE hoplaus_board_submissions_total counter\n";
  for (const auto& [status, count] : answers_)
    m << "hoplaus_board_submissions_total{status=\"" << status << "\"} " << count << "\n";
  m << "# HELP hoplaus_board_verification_seconds Time to verify a replay in the sandbox.\n"
    << "# TYPE hoplaus_board_verification_seconds histogram\n";
  for (std::size_t b = 0; b < kVerifyBuckets.size(); ++b)
    m << "hoplaus_board_verification_seconds_bucket{le=\"" << kVerifyBuckets[b] << "\"} " << verifyBuckets_[b]
      << "\n";
  m << "hoplaus_board_verification_seconds_bucket{le=\"+Inf\"} " << verifyCount_ << "\n"
    << "hoplaus_board_verification_seconds_sum " << verifySeconds_ << "\n"
    << "hoplaus_board_verification_seconds_count " << verifyCount_ << "\n"
    << "# HELP hoplaus_board_queue_depth Replays waiting for a verifier.\n"
    << "# TYPE hoplaus_board_queue_depth gauge\n"
    << "hoplaus_board_queue_depth " << depth << "\n";
  Answer a;
  a.body = m.str();
  a.contentType = "text/plain; version=0.0.4";
  return a;
}

}  // namespace hop::board
