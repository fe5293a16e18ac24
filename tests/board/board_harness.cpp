/*
 * Helpers the board tests share: a one-request HTTP/1.1 client over a loopback socket, and a child
 * process running the board whose stderr a thread reads until the board reports its port. Replays
 * are made by running the real game headless under a key script. Play and Record shell out to the
 * game program, and SeasonKeys and FirstCompetitionsKeys build those scripts from the stored jumps
 * in the data folder. BoardProcess's reader thread ends only when the board's stderr closes, so
 * Kill first stops and reaps the process, then joins the thread.
 */
#include "board_harness.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "board/database.h"
#include "test_support.h"

namespace hop::board::testing {
namespace fs = std::filesystem;

// The request carries Connection: close, so the reply ends when the server closes. Any failure to
// connect or to get a status line leaves status 0. Caller headers go in verbatim before the
// Content-Length, which is added only for POST.
Reply Http(int port, const std::string& method, const std::string& path, const std::string& body,
           const std::vector<std::string>& headers) {
  Reply reply;
  // SOCK_CLOEXEC keeps this socket out of a board that another thread starts with fork and exec
  // meanwhile.
  const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(s);
    return reply;
  }
  std::string request = method + " " + path + " HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n";
  for (const auto& h : headers) request += h + "\r\n";
  if (method == "POST") request += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  request += "\r\n" + body;
  for (std::size_t done = 0; done < request.size();) {
    // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that would end
    // the test run.
    const ssize_t n = send(s, request.data() + done, request.size() - done, MSG_NOSIGNAL);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  std::string raw;
  char buffer[65536];
  for (;;) {
    pollfd p{s, POLLIN, 0};
    // A server silent for 30 s ends the read, and whatever arrived so far is parsed.
    if (poll(&p, 1, 30000) <= 0) break;
    const ssize_t n = recv(s, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    raw.append(buffer, static_cast<std::size_t>(n));
  }
  close(s);
  const auto end = raw.find("\r\n\r\n");
  // Fewer than 12 bytes cannot hold "HTTP/1.1 201". Without a blank line the reply counts as no
  // answer.
  if (end == std::string::npos || raw.size() < 12) return reply;
  // "HTTP/1.1 " is 9 characters, so "HTTP/1.1 201 Created" gives 201.
  reply.status = std::atoi(raw.substr(9, 3).c_str());
  std::istringstream lines(raw.substr(0, end));
  std::string line;
  std::getline(lines, line);
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string name = line.substr(0, colon);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Names are lower-cased and a repeated header keeps its last value.
    reply.headers[name] = line.substr(line.find_first_not_of(' ', colon + 1));
  }
  // Everything after the blank line is the body; no Content-Length or chunked framing is
  // interpreted.
  reply.body = raw.substr(end + 4);
  return reply;
}

std::optional<std::string> PostgresUrl() {
  const char* url = std::getenv("HOPLAUS_BOARD_TEST_DATABASE");
  // Any other value, or none, leaves the tests on an SQLite file.
  if (url && IsPostgresUrl(url)) return std::string(url);
  return std::nullopt;
}

void EmptyPostgres(const std::string& url) {
  auto db = OpenDatabase(url);
  db->Exec("DROP TABLE IF EXISTS jumps, seasons, replays, board_changes, board_migrations");
}

fs::path GameProgram() { return HOPLAUS_BINARY; }
fs::path BoardProgram() { return HOPLAUS_BOARD_BINARY; }
fs::path GameData() { return fs::path(HOPLAUS_SOURCE_DIR) / "data"; }

BoardProcess::BoardProcess(const std::string& database, std::vector<std::string> args,
                           std::optional<fs::path> program) {
  const std::string exe = (program ? *program : BoardProgram()).string();
  // Port 0 lets the system choose a free port, which the board then reports in its log.
  std::vector<std::string> all = {exe, "--listen", "127.0.0.1:0", "--database", database,
                                  "--data", GameData().string(), "--workers", "2"};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  int err[2];
  if (pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  pid_ = fork();
  if (pid_ == 0) {
    // dup2 does not copy close-on-exec, so only fd 2 of the pipe survives execv.
    dup2(err[1], 2);
    execv(exe.c_str(), argv.data());
    // If execv fails, the pipe closes, the reader ends, and the wait below stops with no port.
    _exit(127);
  }
  // The parent must drop its write end, or read would never see end of file.
  close(err[1]);
  reader_ = std::thread([this, log = err[0]] {
    char buffer[65536];
    for (;;) {
      const ssize_t n = read(log, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      std::lock_guard lock(mutex_);
      logText_.append(buffer, static_cast<std::size_t>(n));
      logged_.notify_all();
    }
    close(log);
    std::lock_guard lock(mutex_);
    ended_ = true;
    logged_.notify_all();
  });
  // Its first line says where it listens.
  std::unique_lock lock(mutex_);
  // The wait gives up after 20 s. Returning ended_ while the line is incomplete stops the wait
  // early for a board that died.
  logged_.wait_for(lock, std::chrono::seconds(20), [&] {
    const auto at = logText_.find("listening on 127.0.0.1:");
    if (at == std::string::npos || logText_.find('\n', at) == std::string::npos) return ended_;
    port_ = std::atoi(logText_.c_str() + at + 23);
    return true;
  });
  if (port_ == 0) {
    const std::string log = logText_;
    // Kill joins the reader, which takes mutex_, so the lock must be released first.
    lock.unlock();
    Kill(SIGKILL);
    throw std::runtime_error("the board did not start: " + log);
  }
}

BoardProcess::~BoardProcess() { Kill(SIGTERM); }

void BoardProcess::Kill(int signal) {
  if (pid_ > 0) {
    kill(pid_, signal);
    int status = 0;
    waitpid(pid_, &status, 0);
    // Setting -1 makes a later Kill, such as the destructor's after a test's SIGKILL, only join
    // the reader.
    pid_ = -1;
  }
  if (reader_.joinable()) reader_.join();  // the log's end: the board is gone
}

std::string BoardProcess::Log() {
  // The reader thread appends concurrently, so a copy is taken under the lock.
  std::lock_guard lock(mutex_);
  return logText_;
}

fs::path Play(const std::string& keys, std::uint64_t seed, const fs::path& scratch) {
  // The counter gives each session its own folder, even for the same seed and from several
  // threads.
  static std::atomic<int> sessions = 0;
  const fs::path dir = scratch / ("game-" + std::to_string(seed) + "-" + std::to_string(++sessions));
  fs::create_directories(dir);
  hop::testing::CopyGameData(dir);
  const fs::path script = dir / "keys";
  std::ofstream(script) << keys;
  const std::string command = "'" + GameProgram().string() + "' --headless --seed " + std::to_string(seed) +
                              " --dir '" + dir.string() + "' --keys-file '" + script.string() + "' --record '" +
                              (dir / "session.replay").string() + "' >/dev/null 2>&1";
  // Any nonzero exit of the shell or the game throws, with the keys in the message.
  if (std::system(command.c_str()) != 0) throw std::runtime_error("the session did not end: " + keys);
  return dir;
}

std::string Record(const std::string& keys, std::uint64_t seed, const fs::path& scratch) {
  return hop::testing::ReadFile(Play(keys, seed, scratch) / "session.replay");
}

std::string StoredJump(int hill, const std::string& kind) {
  char name[32];
  std::snprintf(name, sizeof name, "hill%02d-%s.keys", hill, kind.c_str());
  std::istringstream in(hop::testing::ReadFile(GameData() / "jumps" / name));
  std::string line;
  // The file's first line is skipped and its second returned.
  std::getline(in, line);
  std::getline(in, line);
  return line;
}

std::string SeasonKeys() {
  std::string keys = "1<Enter>";
  // The script is "1<Enter>", then each of the 15 hills' good jump twice, separated by a space,
  // with two spaces after each pair, then "  5<Enter>".
  for (int hill = 0; hill < 15; ++hill) keys += StoredJump(hill) + " " + StoredJump(hill) + "  ";
  return keys + "  5<Enter>";
}

// For 2 competitions the script is "1<Enter>", then hill 0's jump twice followed by two spaces,
// then hill 1's jump twice followed by " <Esc>k<Enter>    5<Enter>". With 0 competitions it is
// only "1<Enter>".
std::string FirstCompetitionsKeys(int competitions, const std::string& kind) {
  std::string keys = "1<Enter>";
  for (int hill = 0; hill < competitions; ++hill)
    keys += StoredJump(hill, kind) + " " + StoredJump(hill, kind) +
            (hill + 1 < competitions ? "  " : " <Esc>k<Enter>    5<Enter>");
  return keys;
}

}  // namespace hop::board::testing
