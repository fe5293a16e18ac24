#pragma once
// What the board's tests share: a real hoplaus-board process on a free
// port, a plain HTTP client over a socket, and replays recorded by the real
// game. The database is an SQLite file of the test's own, or, when
// HOPLAUS_BOARD_TEST_DATABASE names a PostgreSQL URL (the run under
// pg_virtualenv), that database emptied first.
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace hop::board::testing {

struct Reply {
  int status = 0;  // 0: no answer (the connection was closed)
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
};

// One request on a connection of its own.
Reply Http(int port, const std::string& method, const std::string& path, const std::string& body = "",
           const std::vector<std::string>& headers = {});

// The database the tests use (a PostgreSQL URL), or none for SQLite.
std::optional<std::string> PostgresUrl();
// Drops the board's tables from the PostgreSQL database.
void EmptyPostgres(const std::string& url);

class BoardProcess {
 public:
  // Starts `program` (default: the built hoplaus-board) with these
  // arguments after --listen 127.0.0.1:0 --data …, and waits until it listens.
  BoardProcess(const std::string& database, std::vector<std::string> args = {},
               std::optional<std::filesystem::path> program = std::nullopt);
  ~BoardProcess();
  int Port() const { return port_; }
  void Kill(int signal);
  // What it logged so far.
  std::string Log();

 private:
  int pid_ = -1;
  int port_ = 0;
  // Its log, read as it comes (a board whose log is not read stops when
  // the pipe is full).
  std::thread reader_;
  std::mutex mutex_;
  std::condition_variable logged_;
  std::string logText_;
  bool ended_ = false;
};

// The game's program, its data, and a replay of a session it played.
std::filesystem::path GameProgram();
std::filesystem::path BoardProgram();
std::filesystem::path GameData();
// A headless session of `keys` under `seed` in a game folder of its own
// (returned) under `scratch`, recorded there as session.replay; Record
// gives that replay.
std::filesystem::path Play(const std::string& keys, std::uint64_t seed, const std::filesystem::path& scratch);
std::string Record(const std::string& keys, std::uint64_t seed, const std::filesystem::path& scratch);
// The jump stored for a hill in data/jumps/: "good" (near K) or "best".
std::string StoredJump(int hill, const std::string& kind = "good");
// The keys of sessions: a whole season of good jumps; the first
// `competitions` competitions of it (with the `kind` of stored jump) and
// leaving the cup.
std::string SeasonKeys();
std::string FirstCompetitionsKeys(int competitions, const std::string& kind = "good");

}  // namespace hop::board::testing
