/*
 * Turns the board's command-line words into BoardOptions, stopping at the first problem with a
 * one-line error, and also gives the usage text and the default database location. Parsing walks
 * the arguments once, and each option takes its value from the word after it. Numbers must pass a
 * strict whole-text range check. A worker count left at zero becomes the machine's core count once
 * the loop ends.
 */
#include "board/options.h"

#include <charconv>
#include <cstdlib>
#include <system_error>
#include <thread>

namespace hop::board {
namespace {

// Only a whole decimal int within [least, most] is accepted. Trailing text ("8080x"), empty text,
// a leading space or plus sign, and overflow (from_chars reports result_out_of_range) all give
// nullopt. For example, Number("70000", 0, 65535) is nullopt because the value is out of range,
// and "-1" with least 0 fails the same way.
std::optional<int> Number(const std::string& text, int least, int most) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < least || value > most) return std::nullopt;
  return value;
}

}  // namespace

BoardOptionsParse ParseBoardOptions(const std::vector<std::string>& args) {
  BoardOptionsParse r;
  BoardOptions& o = r.options;
  // Records the problem and returns a copy of r, so "return fail(...)" ends parsing at the first
  // bad argument; the options set before it stay in the result.
  auto fail = [&](std::string problem) {
    r.error = std::move(problem);
    return r;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument by advancing the loop index, so an option's value is never read
    // again as an option. At the end of the list it gives nullopt and leaves i as it was.
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= args.size()) return std::nullopt;
      return args[++i];
    };
    if (a == "-h" || a == "--help") {
      o.help = true;
    } else if (a == "-v" || a == "--version") {
      o.version = true;
    } else if (a == "--listen") {
      const auto v = value();
      if (!v) return fail("--listen needs ADDR:PORT");
      // Splitting at the last colon keeps an IPv6 host's own colons, so "[::1]:9000" yields the
      // host "[::1]" and the port 9000.
      const auto colon = v->rfind(':');
      const auto port = colon == std::string::npos ? std::nullopt : Number(v->substr(colon + 1), 0, 65535);
      // A colon at position 0 means an empty host, as in ":8080", and is refused. Port 0 is
      // allowed, which the HTTP setup takes as any free port.
      if (!port || colon == 0) return fail("--listen needs ADDR:PORT, not " + *v);
      o.listenHost = v->substr(0, colon);
      // The brackets are stripped only when something lies between them: "[::1]" becomes "::1",
      // while "[]" (size 2) is kept as it is.
      if (o.listenHost.size() > 2 && o.listenHost.front() == '[' && o.listenHost.back() == ']')
        o.listenHost = o.listenHost.substr(1, o.listenHost.size() - 2);
      o.listenPort = *port;
    } else if (a == "--database") {
      const auto v = value();
      if (!v || v->empty()) return fail("--database needs a URL");
      o.database = *v;
    } else if (a == "--data" || a == "--web") {
      const auto v = value();
      if (!v || v->empty()) return fail(a + " needs a folder");
      // The verifier runs in a scratch folder of its own: a relative path
      // would name nothing there.
      std::error_code ec;
      // The path is made absolute against the current directory; it is not required to exist.
      const std::filesystem::path folder = std::filesystem::absolute(*v, ec);
      if (ec) return fail(a + " " + *v + ": " + ec.message());
      (a == "--data" ? o.data : o.web) = folder;
    } else if (a == "--workers" || a == "--rate-limit") {
      const auto v = value();
      // --workers must be at least 1, while --rate-limit may be 0 (no limit). Both are capped at
      // 100000.
      const auto n = v ? Number(*v, a == "--workers" ? 1 : 0, 100000) : std::nullopt;
      if (!n) return fail(a + " needs a number" + (a == "--workers" ? " from 1" : ""));
      (a == "--workers" ? o.workers : o.rateLimit) = *n;
    } else if (a == "--verify-seconds" || a == "--read-timeout") {
      const auto v = value();
      const auto n = v ? Number(*v, 1, 3600) : std::nullopt;
      if (!n) return fail(a + " needs a number of seconds from 1");
      (a == "--verify-seconds" ? o.verifySeconds : o.readTimeout) = *n;
    } else if (a == "--trusted-proxy") {
      const auto v = value();
      if (!v || v->empty()) return fail("--trusted-proxy needs an address");
      o.trustedProxy = *v;
    } else if ((a == "hide" || a == "unhide") && !o.command) {
      const auto v = value();
      if (!v || v->empty()) return fail(a + " needs a replay's ID");
      o.command = a;
      o.commandArgument = *v;
    } else {
      return fail("unknown option " + a + " (see --help)");
    }
  }
  // This is reached only when --workers was never given, since the parser refuses 0.
  // hardware_concurrency may report 0, so max keeps at least one worker.
  if (o.workers == 0) o.workers = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  return r;
}

std::string BoardUsageText() {
  return "usage: hoplaus-board [--listen ADDR:PORT] [--database URL] [--data DIR] [--workers N]\n"
         "                     [--rate-limit N] [--trusted-proxy ADDR] [--verify-seconds N]\n"
         "                     [--read-timeout N] [--web DIR]\n"
         "       hoplaus-board [--database URL] hide ID | unhide ID\n"
         "\n"
         "The record board: takes replays over HTTP, verifies each by replaying it\n"
         "with the game, and keeps the verified hill records and best seasons.\n"
         "\n"
         "  --listen ADDR:PORT    where to answer (default 127.0.0.1:8080)\n"
         "  --database URL        postgresql://... or an SQLite file (default\n"
         "                        $XDG_DATA_HOME/pemmari-hoplaus-board/board.db)\n"
         "  --data DIR            the game data replays are verified against\n"
         "                        (default: the installed game's)\n"
         "  --workers N           replays verified at once (default: the cores)\n"
         "  --rate-limit N        submissions a minute from one address (default: no limit)\n"
         "  --trusted-proxy ADDR  the proxy whose X-Forwarded-For names the sender\n"
         "  --verify-seconds N    a verification is stopped after N seconds (default 10)\n"
         "  --read-timeout N      a connection silent for N seconds is closed (default 10)\n"
         "  --web DIR             serve the game's browser build (scripts/build-web)\n"
         "                        from DIR at /play/\n"
         "  hide ID, unhide ID    take a replay's entries off the board, or put them back\n"
         "  -h, --help            this text\n"
         "  -v, --version         the version\n";
}

// XDG_DATA_HOME counts only when it is an absolute path (it starts with '/'). Otherwise a
// non-empty HOME gives ~/.local/share, and with neither the result is nullopt.
std::optional<std::filesystem::path> DefaultDatabaseFile() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  std::filesystem::path base;
  if (xdg && *xdg == '/') {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = std::filesystem::path(home) / ".local" / "share";
  } else {
    return std::nullopt;
  }
  return base / "pemmari-hoplaus-board" / "board.db";
}

}  // namespace hop::board
