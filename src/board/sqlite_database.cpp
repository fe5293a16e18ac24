// The board's database in an SQLite file: one connection per thread that
// asks, the file in write-ahead-log mode so that readers never wait for the
// writer, and writers queue on the file's lock for up to ten seconds.
#include <sqlite3.h>

#include <filesystem>
#include <map>

#include "board/database.h"

namespace hop::board {
namespace {

class SqliteDatabase final : public Database {
 public:
  // Creates the file's folder first, ignoring a failure there so that the open itself reports it;
  // NOMUTEX leaves the connection without SQLite's own locking, so an instance must be used by one
  // thread at a time.
  explicit SqliteDatabase(std::string file) : file_(std::move(file)) {
    std::error_code ec;
    const auto parent = std::filesystem::path(file_).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
      // On failure SQLite may still hand back a handle carrying the message, so the message is
      // read and the handle closed; a null handle means SQLite could not even allocate one.
      const std::string problem = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      db_ = nullptr;
      throw Unavailable("cannot open the database " + file_ + ": " + problem);
    }
    // Waits up to 10000 ms for another connection's lock before a statement gives SQLITE_BUSY.
    sqlite3_busy_timeout(db_, 10000);
    // Extended codes reach Fail, which masks them back to their primary code.
    sqlite3_extended_result_codes(db_, 1);
    Plain("PRAGMA journal_mode=WAL");
    // Every commit reaches the disk before its answer is sent.
    Plain("PRAGMA synchronous=FULL");
    Plain("PRAGMA foreign_keys=ON");
  }
  ~SqliteDatabase() override {
    for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
    sqlite3_close(db_);
  }

  // Runs one statement with `params` bound to $1, $2 and so on, collecting every row. Each value
  // is read as a blob, so SQLite turns an integer into its decimal text (42 becomes "42"), which
  // callers parse back; NULL stays an empty optional.
  Rows Exec(const std::string& sql, const std::vector<Param>& params) override {
    sqlite3_stmt* s = Prepare(sql);
    // The prepared statement is cached and shared by every call with the same text, so the last
    // run's state and old bindings are cleared first.
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    for (std::size_t i = 0; i < params.size(); ++i) {
      // SQLite numbers "$N" in the order of first appearance: bound by name.
      const int at = sqlite3_bind_parameter_index(s, ("$" + std::to_string(i + 1)).c_str());
      // A parameter the statement never names is skipped, so a caller may pass more values than
      // the text uses.
      if (at == 0) continue;
      int rc = SQLITE_OK;
      if (const auto* n = std::get_if<std::int64_t>(&params[i])) {
        rc = sqlite3_bind_int64(s, at, *n);
      } else if (const auto* t = std::get_if<std::string>(&params[i])) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the params vector need not outlive the
        // step.
        rc = sqlite3_bind_text(s, at, t->data(), static_cast<int>(t->size()), SQLITE_TRANSIENT);
      } else if (const auto* b = std::get_if<Blob>(&params[i])) {
        rc = sqlite3_bind_blob(s, at, b->bytes.data(), static_cast<int>(b->bytes.size()), SQLITE_TRANSIENT);
      } else {
        rc = sqlite3_bind_null(s, at);
      }
      if (rc != SQLITE_OK) Fail(rc, sql);
    }
    Rows rows;
    for (;;) {
      const int rc = sqlite3_step(s);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) {
        // Reset before throwing so the cached statement is left ready for its next use.
        sqlite3_reset(s);
        Fail(rc, sql);
      }
      Row row;
      const int columns = sqlite3_column_count(s);
      for (int c = 0; c < columns; ++c) {
        if (sqlite3_column_type(s, c) == SQLITE_NULL) {
          row.emplace_back();
        } else {
          const void* bytes = sqlite3_column_blob(s, c);
          const int size = sqlite3_column_bytes(s, c);
          row.emplace_back(std::string(static_cast<const char*>(bytes), static_cast<std::size_t>(size)));
        }
      }
      rows.push_back(std::move(row));
    }
    sqlite3_reset(s);
    return rows;
  }

  // IMMEDIATE takes the write lock at the start, so a writing transaction waits here under the
  // busy timeout instead of failing at its first write.
  void Begin(bool write) override { Exec(write ? "BEGIN IMMEDIATE" : "BEGIN", {}); }
  void Commit() override { Exec("COMMIT", {}); }
  void Rollback() noexcept override {
    // Rolls back only when a transaction is open (autocommit off) and ignores the result, since it
    // runs from destructors.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  // BEGIN IMMEDIATE holds the file's write lock already.
  void LockMigrations() override {}
  std::string Dialect(std::string sql) const override {
    // INTEGER PRIMARY KEY aliases the rowid, so an inserted row gets an id without being given
    // one.
    Replace(sql, "{id}", "INTEGER PRIMARY KEY");
    Replace(sql, "{blob}", "BLOB");
    return sql;
  }
  std::string BlobValue(const std::string& column) const override { return column; }
  bool Healthy() const override { return db_ != nullptr && !broken_; }
  std::string Describe() const override { return "sqlite " + file_; }

 private:
  // Moves past each replacement, so text that contains `from` is not scanned again.
  static void Replace(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
      text.replace(at, from.size(), to);
  }
  void Plain(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
      const std::string problem = message ? message : "failed";
      sqlite3_free(message);
      throw Unavailable(std::string(sql) + ": " + problem);
    }
  }
  // Prepares each distinct SQL text once and keeps it until the destructor finalizes it;
  // PERSISTENT tells SQLite the statement will be reused many times.
  sqlite3_stmt* Prepare(const std::string& sql) {
    if (const auto it = statements_.find(sql); it != statements_.end()) return it->second;
    sqlite3_stmt* s = nullptr;
    const int rc = sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &s,
                                      nullptr);
    if (rc != SQLITE_OK) Fail(rc, sql);
    statements_.emplace(sql, s);
    return s;
  }
  [[noreturn]] void Fail(int rc, const std::string& sql) {
    // Masks an extended code to its primary one, e.g. SQLITE_IOERR_WRITE (778) to SQLITE_IOERR
    // (10).
    const int primary = rc & 0xff;
    const std::string problem = std::string(sqlite3_errmsg(db_)) + " (in " + sql.substr(0, 60) + ")";
    // Busy or locked leaves the connection healthy; the file-level errors below set broken_, so
    // Healthy reports false from then on; anything else, such as an SQL error, is a plain
    // runtime_error.
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) throw Unavailable("the database is busy: " + problem);
    if (primary == SQLITE_IOERR || primary == SQLITE_FULL || primary == SQLITE_CANTOPEN ||
        primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_READONLY) {
      broken_ = true;
      throw Unavailable("the database failed: " + problem);
    }
    throw std::runtime_error(problem);
  }

  std::string file_;
  sqlite3* db_ = nullptr;
  bool broken_ = false;
  std::map<std::string, sqlite3_stmt*> statements_;
};

}  // namespace

std::unique_ptr<Database> OpenSqlite(const std::string& file) { return std::make_unique<SqliteDatabase>(file); }

}  // namespace hop::board
