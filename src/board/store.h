#pragma once
// What the board keeps: the replays it verified (the files as sent, known by
// their SHA-256), the hill records and the best seasons taken from them.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "board/database.h"

namespace hop::board {

// A cup jump that counts for its hill's records.
struct JumpEntry {
  std::string identity;  // what decided the jump (see entries.h)
  int event = 0;         // the replay's trace event it came from, from 0
  int hill = 0;
  int competition = 0;
  int round = 0;
  std::string name;  // UTF-8
  int distance = 0;  // metres
  std::optional<int> points;  // tenths; none in the trial round
};

// A whole season of one player.
struct SeasonEntry {
  std::string identity;
  int event = 0;
  std::string name;
  int points = 0;  // cup points
  int place = 0;   // the player's place in the final standings
};

struct NewReplay {
  std::string id;  // SHA-256 of the file, in hex
  std::string body;
  std::int64_t received = 0;  // Unix seconds
  std::optional<std::string> version;
  std::vector<JumpEntry> jumps;
  std::vector<SeasonEntry> seasons;
};

// Who holds an entry already: its replay and the name it carries.
struct Holder {
  std::string replay;
  std::string name;
};

struct CommitOutcome {
  enum class Kind { Stored, SameFile, AllHeld } kind = Kind::Stored;
  std::string answer;  // SameFile: the answer kept with the file
  // For each jump and season of the replay (in order): its new entry's
  // number, or who holds it.
  std::vector<std::optional<std::int64_t>> jumpIds, seasonIds;
  std::vector<std::optional<Holder>> jumpHolders, seasonHolders;
};

struct RecordRow {
  std::int64_t id = 0;
  int place = 0;
  std::string name;
  int hill = 0, competition = 0, round = 0;
  int distance = 0;
  std::optional<int> points;
  std::int64_t received = 0;
  std::string replay;
};

struct SeasonRow {
  std::int64_t id = 0;
  int place = 0;  // on the board
  std::string name;
  int points = 0;
  int cupPlace = 0;
  std::int64_t received = 0;
  std::string replay;
};

struct StoredReplay {
  std::string id;
  std::int64_t received = 0;
  std::optional<std::string> version;
  std::string answer;
  bool hidden = false;
};

class Store {
 public:
  // Opens the database and brings its schema up to date (under a lock, so
  // that boards starting together apply each migration once).
  explicit Store(const std::string& url);
  std::string Describe();
  int SchemaVersion();

  std::optional<StoredReplay> FindReplay(const std::string& id);
  std::optional<std::string> ReplayFile(const std::string& id);
  // Keeps the replay and its new entries in one transaction; `answer` makes
  // the answer kept with the file from the outcome. Nothing is kept when
  // every entry is held already (AllHeld) or the file is (SameFile).
  CommitOutcome Commit(const NewReplay& replay, const std::function<std::string(const CommitOutcome&)>& answer);

  std::vector<RecordRow> HillRecords(int hill, int limit, int offset);
  std::vector<SeasonRow> Seasons(int limit, int offset);
  // Hides (or shows again) a replay's entries; false when no such replay.
  bool SetHidden(const std::string& replayId, bool hidden);
  // How many times the entries have changed: a kept answer made at this
  // count is still true.
  std::int64_t Changes();
  // A cheap question, to tell whether the database answers.
  void Ping();

 private:
  ConnectionPool pool_;
};

}  // namespace hop::board
