#pragma once
// One connection to the board's database, SQLite or PostgreSQL, seen the
// same way: prepared statements with $1, $2 … parameters (numbered in the
// order they first appear), rows of texts, transactions. The board's own
// queries (store.cpp) are written once over it.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace hop::board {

// The database cannot be reached, or is too busy to answer in time: the
// request is answered 503 and may be tried again.
class Unavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Blob {
  std::string bytes;
};
using Param = std::variant<std::nullptr_t, std::int64_t, std::string, Blob>;
using Row = std::vector<std::optional<std::string>>;
using Rows = std::vector<Row>;

class Database {
 public:
  virtual ~Database() = default;
  // Runs one statement, prepared once per connection and kept.
  virtual Rows Exec(const std::string& sql, const std::vector<Param>& params = {}) = 0;
  // A transaction; `write` takes the write lock at once (SQLite), so that
  // two writers wait for each other instead of failing midway.
  virtual void Begin(bool write) = 0;
  virtual void Commit() = 0;
  virtual void Rollback() noexcept = 0;
  // Inside a transaction: waits until no other process applies migrations.
  virtual void LockMigrations() = 0;
  // The SQL text of a migration for this database: {id} the type of an
  // automatic row number key, {blob} of bytes.
  virtual std::string Dialect(std::string sql) const = 0;
  // The bytes of a column of type {blob} as Exec returned it.
  virtual std::string BlobValue(const std::string& column) const = 0;
  // False once the connection is lost: it is then not used again.
  virtual bool Healthy() const = 0;
  // "sqlite FILE" or "postgresql HOST/DB", for the log (no password).
  virtual std::string Describe() const = 0;
};

// Opens a connection for `url`: postgresql://… (or postgres://…) for
// PostgreSQL, anything else an SQLite file (a "sqlite:" prefix is dropped).
std::unique_ptr<Database> OpenDatabase(const std::string& url);
bool IsPostgresUrl(const std::string& url);

// Connections kept for reuse by the threads of one board process.
class ConnectionPool {
 public:
  explicit ConnectionPool(std::string url) : url_(std::move(url)) {}
  class Lease {
   public:
    Lease(ConnectionPool& pool, std::unique_ptr<Database> db) : pool_(pool), db_(std::move(db)) {}
    ~Lease() { pool_.Return(std::move(db_)); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    Database* operator->() { return db_.get(); }
    Database& operator*() { return *db_; }

   private:
    ConnectionPool& pool_;
    std::unique_ptr<Database> db_;
  };
  Lease Get();
  const std::string& Url() const { return url_; }

 private:
  void Return(std::unique_ptr<Database> db);
  std::string url_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<Database>> idle_;
};

}  // namespace hop::board
