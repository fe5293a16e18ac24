/*
 * Picks the database kind from the URL and keeps idle connections for reuse. Get hands out an idle
 * connection or opens a new one. The Lease gives it back on destruction, and Return keeps it only
 * while it is healthy and fewer than 64 are idle.
 */
#include "board/database.h"

namespace hop::board {

std::unique_ptr<Database> OpenSqlite(const std::string& file);
std::unique_ptr<Database> OpenPostgres(const std::string& url);

bool IsPostgresUrl(const std::string& url) {
  return url.starts_with("postgresql://") || url.starts_with("postgres://");
}

std::unique_ptr<Database> OpenDatabase(const std::string& url) {
  if (IsPostgresUrl(url)) return OpenPostgres(url);
  // "sqlite:board.db" opens the file board.db; a URL with no known prefix is taken as a file name
  // as it is.
  return OpenSqlite(url.starts_with("sqlite:") ? url.substr(7) : url);
}

ConnectionPool::Lease ConnectionPool::Get() {
  {
    std::lock_guard lock(mutex_);
    if (!idle_.empty()) {
      auto db = std::move(idle_.back());
      idle_.pop_back();
      return Lease(*this, std::move(db));
    }
  }
  // The new connection is opened after the lock is let go, so a slow connect does not hold up
  // other threads.
  return Lease(*this, OpenDatabase(url_));
}

void ConnectionPool::Return(std::unique_ptr<Database> db) {
  std::lock_guard lock(mutex_);
  if (!db || !db->Healthy()) {
    // The database went away: the other idle connections went with it.
    idle_.clear();
    return;
  }
  // Once 64 connections are idle, a returned one is destroyed instead of kept.
  if (idle_.size() < 64) idle_.push_back(std::move(db));
}

}  // namespace hop::board
