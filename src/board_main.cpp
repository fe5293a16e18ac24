// The record board: serves the verified hill records and best seasons over
// HTTP until SIGTERM or SIGINT, or runs one operator's command.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/data_location.h"
#include "board/database.h"
#include "board/http_server.h"
#include "board/options.h"
#include "board/sandbox.h"
#include "board/service.h"
#include "board/store.h"

#ifndef HOPLAUS_DATA_FROM_BINDIR
#define HOPLAUS_DATA_FROM_BINDIR ""
#endif
#ifndef HOPLAUS_VERSION
#define HOPLAUS_VERSION "0"
#endif

namespace {

// Prints the message with the program's prefix on stderr and passes the status back, so each
// caller can end with `return Fail(...)`; usage and set-up problems use 2, a failed command or an
// exception uses 1.
int Fail(const std::string& message, int status) {
  std::fprintf(stderr, "hoplaus-board: %s\n", message.c_str());
  return status;
}

// Parses the options, and help and version end at once. Otherwise it picks the database, then
// either runs one hide or show command or starts the board and waits for a stop signal.
int Run(int argc, char** argv) {
  using namespace hop::board;
  const BoardOptionsParse parsed = ParseBoardOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (parsed.error) return Fail(*parsed.error, 2);
  const BoardOptions& o = parsed.options;
  if (o.help) {
    std::fputs(BoardUsageText().c_str(), stdout);
    return 0;
  }
  if (o.version) {
    std::printf("hoplaus-board %s\n", HOPLAUS_VERSION);
    return 0;
  }
  std::string database;
  if (o.database) {
    database = *o.database;
  } else if (const auto file = DefaultDatabaseFile()) {
    database = file->string();
  } else {
    return Fail("no home folder for the database; name one with --database", 2);
  }

  // Command mode opens the store, touches one replay and returns without any HTTP; only the
  // command "hide" hides, and any other command shows the replay again.
  if (o.command) {
    Store store(database);
    if (!store.SetHidden(o.commandArgument, *o.command == "hide"))
      return Fail("no replay " + o.commandArgument, 1);
    std::printf("%s %s\n", o.command->c_str(), o.commandArgument.c_str());
    return 0;
  }

  BoardSetup setup;
  setup.database = database;
  if (o.data) {
    setup.data = *o.data;
  } else if (const auto data = hop::GameDataDirectory(HOPLAUS_DATA_FROM_BINDIR)) {
    setup.data = *data;
  } else {
    return Fail("cannot find the game's data; name it with --data", 2);
  }
  const auto verifier = VerifierBesideMe();
  if (!verifier) return Fail("cannot find the game's program hoplaus beside this one", 2);
  setup.verifier = *verifier;
  // The verifications' scratch folders: in the service's runtime folder
  // (systemd's RuntimeDirectory, in memory) where there is one, for files
  // that never need the disk.
  const char* runtime = std::getenv("RUNTIME_DIRECTORY");
  const char* tmp = std::getenv("TMPDIR");
  // Scratch goes under RUNTIME_DIRECTORY, else TMPDIR, else /tmp, taking a variable only when it
  // is an absolute path; the process id keeps two boards apart, e.g. /tmp/hoplaus-board.4242.
  setup.scratch = std::filesystem::path(runtime && *runtime == '/' ? runtime
                                        : tmp && *tmp == '/'       ? tmp
                                                                   : "/tmp") /
                  ("hoplaus-board." + std::to_string(getpid()));
  setup.workers = o.workers;
  setup.version = HOPLAUS_VERSION;
  setup.limits.deadline = std::chrono::seconds(o.verifySeconds);
  // Half the wall-clock deadline, but at least one second: 10 gives 5, and 1 gives 1.
  setup.limits.cpuSeconds = std::max(1, o.verifySeconds / 2);

  // SIGTERM and SIGINT end the board: waited for, not handled.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTERM);
  sigaddset(&stop, SIGINT);
  // The mask is set before the board and server exist, so any thread started later inherits it and
  // the sigwait below is where SIGTERM and SIGINT arrive.
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  // A write to a socket the peer has closed then fails with an error instead of ending the
  // process.
  signal(SIGPIPE, SIG_IGN);

  Board board(setup);
  HttpSetup http;
  http.host = o.listenHost;
  http.port = o.listenPort;
  http.threads = o.workers;
  http.rateLimit = o.rateLimit;
  http.trustedProxy = o.trustedProxy;
  http.readTimeoutSeconds = o.readTimeout;
  // A request body may take three read timeouts, e.g. 30 seconds when the read timeout is 10.
  http.bodySeconds = 3 * o.readTimeout;
  if (o.web) {
    if (!std::filesystem::is_regular_file(*o.web / "index.html"))
      return Fail("--web " + o.web->string() + " has no index.html (scripts/build-web writes one)", 2);
    http.web = *o.web;
  }
  auto server = std::make_unique<HttpServer>(board, http);

  std::string digests;
  // Each data digest is shortened to its first 12 characters, e.g. " name=0123456789ab".
  for (const auto& [name, digest] : board.DataDigests()) digests += " " + name + "=" + digest.substr(0, 12);
  std::fprintf(stderr, "hoplaus-board %s: listening on %s:%d, database %s, data %s,%s\n", HOPLAUS_VERSION,
               o.listenHost.c_str(), server->Port(), board.Kept().Describe().c_str(), setup.data.c_str(),
               digests.c_str());

  int signal = 0;
  sigwait(&stop, &signal);
  std::fprintf(stderr, "hoplaus-board: stopping\n");
  // Shutdown runs in this order: the board stops, the server is destroyed, then the scratch folder
  // is removed; the error_code form of remove_all reports failure without throwing.
  board.Stop();
  server.reset();
  std::error_code ec;
  std::filesystem::remove_all(setup.scratch, ec);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    // Any exception escaping Run is printed with the prefix and ends the program with status 1.
    return Fail(e.what(), 1);
  }
}
