/*
 * Keeps the board's replays, and the jump and season entries taken from them, in a database
 * reached through a pool, one connection per call. The constructor brings the schema up to date in
 * one write transaction. Commit then stores a replay and its entries together, letting each entry
 * identity belong only to the first replay that brought it, and the readings turn rows into ranked
 * lists. Every write that changes the entries also raises a single change count in the same
 * transaction. Changes reads that count, so a process can tell whether an answer it keeps is
 * stale.
 */
#include "board/store.h"

#include <chrono>

// GCC 12 warns falsely that a std::variant holding a number may copy an
// uninitialised string.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace hop::board {
namespace {

// The schema, one migration after another; never change one that has
// shipped, add the next. Each statement runs through Database::Dialect.
const std::vector<std::vector<std::string>>& Migrations() {
  // Index i holds the statements that bring the schema from version i to i+1; the constructor runs
  // them in order and records i+1.
  static const std::vector<std::vector<std::string>> migrations = {
      {
          // 1: the replays as sent, and the entries taken from them.
          "CREATE TABLE replays (id TEXT PRIMARY KEY, body {blob} NOT NULL, received BIGINT NOT NULL, "
          "version TEXT, answer TEXT NOT NULL, hidden INTEGER NOT NULL DEFAULT 0)",
          "CREATE TABLE jumps (id {id}, identity TEXT NOT NULL UNIQUE, "
          "replay TEXT NOT NULL REFERENCES replays (id), event INTEGER NOT NULL, hill INTEGER NOT NULL, "
          "competition INTEGER NOT NULL, round INTEGER NOT NULL, name TEXT NOT NULL, "
          "distance INTEGER NOT NULL, points INTEGER, received BIGINT NOT NULL, "
          "hidden INTEGER NOT NULL DEFAULT 0)",
          "CREATE INDEX jumps_ranked ON jumps (hill, hidden, distance DESC, id)",
          "CREATE INDEX jumps_of_replay ON jumps (replay)",
          "CREATE TABLE seasons (id {id}, identity TEXT NOT NULL UNIQUE, "
          "replay TEXT NOT NULL REFERENCES replays (id), event INTEGER NOT NULL, name TEXT NOT NULL, "
          "points INTEGER NOT NULL, place INTEGER NOT NULL, received BIGINT NOT NULL, "
          "hidden INTEGER NOT NULL DEFAULT 0)",
          "CREATE INDEX seasons_ranked ON seasons (hidden, points DESC, id)",
          "CREATE INDEX seasons_of_replay ON seasons (replay)",
      },
      {
          // 2: a count of the changes to the entries, raised in the same
          // transaction, so that every board process can tell whether an
          // answer it keeps is still true.
          "CREATE TABLE board_changes (id INTEGER PRIMARY KEY, changes BIGINT NOT NULL)",
          "INSERT INTO board_changes (id, changes) VALUES (1, 0)",
      },
  };
  return migrations;
}

// Run inside each changing transaction, so the count and the change commit or roll back together.
const char* const kCountChange = "UPDATE board_changes SET changes = changes + 1 WHERE id = 1";

// NULL reads as 0; text that is not a number makes stoll throw.
std::int64_t Number(const std::optional<std::string>& text) { return text ? std::stoll(*text) : 0; }
// Keeps NULL apart from 0, e.g. a jump with no points.
std::optional<int> MaybeNumber(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return static_cast<int>(std::stoll(*text));
}

// A transaction that is rolled back unless committed.
class Transaction {
 public:
  // Begins at construction; if the scope is left, for example by an exception, before Commit or
  // Rollback, the destructor rolls back.
  Transaction(Database& db, bool write) : db_(db) { db_.Begin(write); }
  ~Transaction() {
    if (!done_) db_.Rollback();
  }
  void Commit() {
    db_.Commit();
    done_ = true;
  }
  void Rollback() {
    db_.Rollback();
    done_ = true;
  }

 private:
  Database& db_;
  bool done_ = false;
};

}  // namespace

// The write transaction holds the database's write lock (taken by LockMigrations where Begin does
// not), so two processes starting together cannot both apply a migration.
Store::Store(const std::string& url) : pool_(url) {
  auto db = pool_.Get();
  Transaction t(*db, true);
  db->LockMigrations();
  db->Exec("CREATE TABLE IF NOT EXISTS board_migrations (version INTEGER PRIMARY KEY, applied BIGINT NOT NULL)");
  // COALESCE gives 0 on a fresh database with no migrations recorded.
  const std::int64_t current = Number(db->Exec("SELECT COALESCE(MAX(version), 0) FROM board_migrations").at(0).at(0));
  const auto& migrations = Migrations();
  // A database past the last migration known here is refused, not downgraded.
  if (current > static_cast<std::int64_t>(migrations.size()))
    throw std::runtime_error("the database's schema (" + std::to_string(current) +
                             ") is newer than this board's; run a newer board");
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  // Starts where the database stands: at version 1 only migrations[1] runs and version 2 is
  // recorded; a failure in any statement rolls back all of them.
  for (std::size_t v = static_cast<std::size_t>(current); v < migrations.size(); ++v) {
    for (const std::string& statement : migrations[v]) db->Exec(db->Dialect(statement));
    db->Exec("INSERT INTO board_migrations (version, applied) VALUES ($1, $2)",
             {static_cast<std::int64_t>(v + 1), static_cast<std::int64_t>(now)});
  }
  t.Commit();
}

std::string Store::Describe() { return pool_.Get()->Describe(); }

int Store::SchemaVersion() {
  auto db = pool_.Get();
  return static_cast<int>(Number(db->Exec("SELECT COALESCE(MAX(version), 0) FROM board_migrations").at(0).at(0)));
}

std::optional<StoredReplay> Store::FindReplay(const std::string& id) {
  auto db = pool_.Get();
  const Rows rows = db->Exec("SELECT id, received, version, answer, hidden FROM replays WHERE id = $1", {id});
  if (rows.empty()) return std::nullopt;
  const Row& r = rows[0];
  // A NULL answer column becomes an empty string.
  return StoredReplay{*r[0], Number(r[1]), r[2], r[3].value_or(""), Number(r[4]) != 0};
}

std::optional<std::string> Store::ReplayFile(const std::string& id) {
  auto db = pool_.Get();
  const Rows rows = db->Exec("SELECT body FROM replays WHERE id = $1", {id});
  if (rows.empty() || !rows[0][0]) return std::nullopt;
  // BlobValue turns the stored column back into the file's bytes for this database's dialect.
  return db->BlobValue(*rows[0][0]);
}

// Returns SameFile with the stored answer when the replay id is already kept, and AllHeld when the
// replay has entries and every one is held by an earlier replay. Otherwise it returns Stored after
// writing the replay, its entries and its answer in one transaction.
CommitOutcome Store::Commit(const NewReplay& replay,
                            const std::function<std::string(const CommitOutcome&)>& answer) {
  auto db = pool_.Get();
  Transaction t(*db, true);
  CommitOutcome out;
  // Reads the answer saved by the first submission of this file and discards this transaction.
  auto sameFile = [&]() {
    const Rows rows = db->Exec("SELECT answer FROM replays WHERE id = $1", {replay.id});
    out.kind = CommitOutcome::Kind::SameFile;
    out.answer = rows.empty() ? "" : rows[0][0].value_or("");
    t.Rollback();
    return out;
  };
  const Param version = replay.version ? Param(*replay.version) : Param(nullptr);
  // RETURNING yields no row when the id conflicts, so an empty result means the file is already
  // kept.
  if (db->Exec("INSERT INTO replays (id, body, received, version, answer) VALUES ($1, $2, $3, $4, '') "
               "ON CONFLICT (id) DO NOTHING RETURNING id",
               {replay.id, Blob{replay.body}, replay.received, version})
          .empty())
    return sameFile();

  // Each entry is new, or held already by the replay that brought it first.
  std::size_t made = 0;
  // Appends one id and one holder per entry, keeping both vectors parallel to the entries. A new
  // entry gets its row id and no holder; an entry taken already gets no id, plus the replay and
  // name that hold it. E.g. a new jump then a held one gives ids {7, none} and holders {none,
  // {replay, name}}.
  auto enter = [&](const std::string& table, const std::string& identity, const Rows& inserted,
                   std::vector<std::optional<std::int64_t>>& ids, std::vector<std::optional<Holder>>& holders) {
    if (!inserted.empty()) {
      ids.push_back(Number(inserted[0][0]));
      holders.emplace_back();
      ++made;
      return;
    }
    ids.emplace_back();
    const Rows rows = db->Exec("SELECT replay, name FROM " + table + " WHERE identity = $1", {identity});
    if (rows.empty())
      holders.emplace_back();
    else
      holders.push_back(Holder{rows[0][0].value_or(""), rows[0][1].value_or("")});
  };
  for (const JumpEntry& j : replay.jumps) {
    const Param points = j.points ? Param(static_cast<std::int64_t>(*j.points)) : Param(nullptr);
    enter("jumps", j.identity,
          db->Exec("INSERT INTO jumps (identity, replay, event, hill, competition, round, name, distance, points, "
                   "received) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10) "
                   "ON CONFLICT (identity) DO NOTHING RETURNING id",
                   {j.identity, replay.id, static_cast<std::int64_t>(j.event), static_cast<std::int64_t>(j.hill),
                    static_cast<std::int64_t>(j.competition), static_cast<std::int64_t>(j.round), j.name,
                    static_cast<std::int64_t>(j.distance), points, replay.received}),
          out.jumpIds, out.jumpHolders);
  }
  for (const SeasonEntry& s : replay.seasons)
    enter("seasons", s.identity,
          db->Exec("INSERT INTO seasons (identity, replay, event, name, points, place, received) "
                   "VALUES ($1, $2, $3, $4, $5, $6, $7) ON CONFLICT (identity) DO NOTHING RETURNING id",
                   {s.identity, replay.id, static_cast<std::int64_t>(s.event), s.name,
                    static_cast<std::int64_t>(s.points), static_cast<std::int64_t>(s.place), replay.received}),
          out.seasonIds, out.seasonHolders);
  // A replay whose entries all exist is rolled back, so it is not kept either: three jumps whose
  // identities all exist leave made at 0 and give AllHeld, while a replay with no entries at all
  // is stored.
  if (made == 0 && replay.jumps.size() + replay.seasons.size() > 0) {
    out.kind = CommitOutcome::Kind::AllHeld;
    t.Rollback();
    return out;
  }
  out.kind = CommitOutcome::Kind::Stored;
  // The answer is built from the ids and holders before commit and saved on the replay row, where
  // sameFile finds it for a later copy of the file.
  out.answer = answer(out);
  db->Exec("UPDATE replays SET answer = $2 WHERE id = $1", {replay.id, out.answer});
  db->Exec(kCountChange);
  t.Commit();
  return out;
}

std::vector<RecordRow> Store::HillRecords(int hill, int limit, int offset) {
  auto db = pool_.Get();
  // Ties on distance go to the lower id; the order matches the jumps_ranked index.
  const Rows rows = db->Exec(
      "SELECT id, name, hill, competition, round, distance, points, received, replay FROM jumps "
      "WHERE hill = $1 AND hidden = 0 ORDER BY distance DESC, id LIMIT $2 OFFSET $3",
      {static_cast<std::int64_t>(hill), static_cast<std::int64_t>(limit), static_cast<std::int64_t>(offset)});
  std::vector<RecordRow> out;
  out.reserve(rows.size());
  for (const Row& r : rows) {
    RecordRow row;
    row.id = Number(r[0]);
    // Place counts on from the offset: with offset 20 the third row is place 23.
    row.place = offset + static_cast<int>(out.size()) + 1;
    row.name = r[1].value_or("");
    row.hill = static_cast<int>(Number(r[2]));
    row.competition = static_cast<int>(Number(r[3]));
    row.round = static_cast<int>(Number(r[4]));
    row.distance = static_cast<int>(Number(r[5]));
    row.points = MaybeNumber(r[6]);
    row.received = Number(r[7]);
    row.replay = r[8].value_or("");
    out.push_back(std::move(row));
  }
  return out;
}

std::vector<SeasonRow> Store::Seasons(int limit, int offset) {
  auto db = pool_.Get();
  const Rows rows = db->Exec(
      "SELECT id, name, points, place, received, replay FROM seasons "
      "WHERE hidden = 0 ORDER BY points DESC, id LIMIT $1 OFFSET $2",
      {static_cast<std::int64_t>(limit), static_cast<std::int64_t>(offset)});
  std::vector<SeasonRow> out;
  out.reserve(rows.size());
  for (const Row& r : rows) {
    SeasonRow row;
    row.id = Number(r[0]);
    row.place = offset + static_cast<int>(out.size()) + 1;
    row.name = r[1].value_or("");
    row.points = static_cast<int>(Number(r[2]));
    // cupPlace is the place stored with the season entry, apart from the rank computed above.
    row.cupPlace = static_cast<int>(Number(r[3]));
    row.received = Number(r[4]);
    row.replay = r[5].value_or("");
    out.push_back(std::move(row));
  }
  return out;
}

// Returns false, changing nothing, when no replay has that id. Otherwise it hides or shows the
// replay and all its entries and raises the change count, all in one transaction.
bool Store::SetHidden(const std::string& replayId, bool hidden) {
  auto db = pool_.Get();
  Transaction t(*db, true);
  const std::int64_t flag = hidden ? 1 : 0;
  if (db->Exec("UPDATE replays SET hidden = $2 WHERE id = $1 RETURNING id", {replayId, flag}).empty()) return false;
  db->Exec("UPDATE jumps SET hidden = $2 WHERE replay = $1", {replayId, flag});
  db->Exec("UPDATE seasons SET hidden = $2 WHERE replay = $1", {replayId, flag});
  db->Exec(kCountChange);
  t.Commit();
  return true;
}

std::int64_t Store::Changes() {
  // Row 1 is created by migration 2; .at throws if it is missing.
  return Number(pool_.Get()->Exec("SELECT changes FROM board_changes WHERE id = 1").at(0).at(0));
}

// A failure to reach the database surfaces as the exception Exec throws.
void Store::Ping() { pool_.Get()->Exec("SELECT 1"); }

}  // namespace hop::board
