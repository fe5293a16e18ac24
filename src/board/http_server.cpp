/*
 * Serves the board over HTTP with libmicrohttpd: the page's files, the game's files when a web
 * folder is set, the read-only API, and replay submissions. Handle is called several times per
 * request. The first call sets up a shared Request in the connection's state, then there is one
 * call per uploaded chunk, then one more to answer. Reads are answered at once through Read. A
 * submission goes to the board's verification workers, and its connection is suspended until the
 * worker's callback stores the answer and resumes it. Completed logs each request and marks it
 * closed, so a late answer does not resume a connection that is gone.
 */
#include "board/http_server.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>

#include "board/static_files.h"

namespace hop::board {

extern const std::string_view kPageHtml, kPageJs, kPageCss;

// Only these three paths serve the page; for any other path the caller goes on looking.
std::optional<PageFile> PageFileAt(const std::string& path) {
  if (path == "/") return PageFile{kPageHtml, "text/html; charset=utf-8"};
  if (path == "/board.js") return PageFile{kPageJs, "text/javascript; charset=utf-8"};
  if (path == "/board.css") return PageFile{kPageCss, "text/css; charset=utf-8"};
  return std::nullopt;
}

namespace {

using Clock = std::chrono::steady_clock;

// One request, from its first header to its answer's end.
struct Request {
  std::string method, path, client;
  Clock::time_point started = Clock::now();
  std::string body;
  // Set once the body would pass kMaxReplayBytes; the body is then dropped and the rest of the
  // upload discarded, and the 413 is sent only after the upload ends.
  bool tooLarge = false;
  int status = 0;
  // A submission's answer, which may come from a verification worker.
  std::mutex mutex;
  // These flags are read and written under mutex, both by the server's thread and by the worker's
  // callback.
  bool submitted = false, answered = false, suspended = false, closed = false;
  Answer answer;
};

// What `path` holds between `prefix` and `suffix`, when it is made of them.
std::optional<std::string_view> Between(std::string_view path, std::string_view prefix, std::string_view suffix) {
  if (path.size() < prefix.size() + suffix.size() || !path.starts_with(prefix) || !path.ends_with(suffix))
    return std::nullopt;
  // With "/api/hills/" and "/records", "/api/hills/3/records" gives "3". The size check keeps a
  // prefix and a suffix from overlapping on a short path.
  return path.substr(prefix.size(), path.size() - prefix.size() - suffix.size());
}
// Digits only, at most `most` of them, so IsNumber(text, 2) bounds a hill number to 99 before
// stoi.
bool IsNumber(std::string_view text, std::size_t most) {
  return !text.empty() && text.size() <= most && std::all_of(text.begin(), text.end(), [](char c) {
    return c >= '0' && c <= '9';
  });
}
// A replay's ID: its SHA-256 in lower-case hex.
bool IsReplayId(std::string_view text) {
  return text.size() == 64 &&
         std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// A missing argument gives the fallback. One that is present but not wholly a number within least
// to most, such as "limit=0", "limit=" or "limit=5x", gives nothing, which callers answer with
// 400.
std::optional<int> Query(MHD_Connection* c, const char* name, int fallback, int least, int most) {
  const char* text = MHD_lookup_connection_value(c, MHD_GET_ARGUMENT_KIND, name);
  if (!text) return fallback;
  int value = 0;
  const auto [end, ec] = std::from_chars(text, text + std::strlen(text), value);
  if (ec != std::errc() || *end || value < least || value > most) return std::nullopt;
  return value;
}

}  // namespace

struct HttpServer::Impl {
  Board& board;
  HttpSetup setup;
  MHD_Daemon* daemon = nullptr;
  std::mutex rateMutex;
  std::map<std::string, std::deque<Clock::time_point>> recent;  // submissions of the last minute, by address

  Impl(Board& b, HttpSetup s) : board(b), setup(std::move(s)) {}

  std::string ClientOf(MHD_Connection* c) {
    const MHD_ConnectionInfo* info = MHD_get_connection_info(c, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    char text[INET6_ADDRSTRLEN] = "";
    if (info && info->client_addr) {
      const sockaddr* a = info->client_addr;
      if (a->sa_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(a)->sin_addr, text, sizeof text);
      else if (a->sa_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(a)->sin6_addr, text, sizeof text);
    }
    // An address of another family, or no address, leaves the peer empty.
    std::string peer = text;
    // Only the proxy the operator named may say whom it forwards.
    if (setup.trustedProxy && peer == *setup.trustedProxy) {
      if (const char* forwarded = MHD_lookup_connection_value(c, MHD_HEADER_KIND, "X-Forwarded-For")) {
        std::string list = forwarded;
        const auto comma = list.rfind(',');
        std::string last = comma == std::string::npos ? list : list.substr(comma + 1);
        const auto first = last.find_first_not_of(' ');
        const auto end = last.find_last_not_of(' ');
        // A blank last entry falls back to the proxy's own address.
        if (first != std::string::npos) return last.substr(first, end - first + 1);
      }
    }
    return peer;
  }

  bool RateLimited(const std::string& client) {
    // A limit of 0 or less turns rate limiting off.
    if (setup.rateLimit <= 0) return false;
    const auto now = Clock::now();
    std::lock_guard lock(rateMutex);
    // Past 100000 addresses, those with no submission in the last minute are erased; below that
    // count, addresses with no recent submissions stay in the map.
    if (recent.size() > 100000) {
      for (auto it = recent.begin(); it != recent.end();)
        it = it->second.empty() || now - it->second.back() > std::chrono::minutes(1) ? recent.erase(it)
                                                                                      : std::next(it);
    }
    // A sliding one-minute window: older times are dropped first. A submission is recorded only
    // when it is let through, so refused tries do not extend the wait.
    auto& times = recent[client];
    while (!times.empty() && now - times.front() > std::chrono::minutes(1)) times.pop_front();
    if (static_cast<int>(times.size()) >= setup.rateLimit) return true;
    times.push_back(now);
    return false;
  }

  MHD_Result Send(MHD_Connection* c, Request& r, const Answer& a) {
    MHD_Response* response =
        MHD_create_response_from_buffer(a.body.size(), const_cast<char*>(a.body.data()), MHD_RESPMEM_MUST_COPY);
    if (!response) return MHD_NO;
    MHD_add_response_header(response, "Content-Type", a.contentType.c_str());
    MHD_add_response_header(response, "X-Content-Type-Options", "nosniff");
    MHD_add_response_header(response, "Referrer-Policy", "no-referrer");
    MHD_add_response_header(response, "X-Frame-Options", "DENY");
    // The board's own policy and caching, unless the answer has its own.
    auto own = [&](const char* name) {
      return std::any_of(a.headers.begin(), a.headers.end(), [&](const auto& h) { return h.first == name; });
    };
    // The Content-Security-Policy and Cache-Control defaults are left out when the answer carries
    // its own, so the game's files can set theirs without sending the header twice.
    if (!own("Content-Security-Policy"))
      MHD_add_response_header(response, "Content-Security-Policy",
                              "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; "
                              "connect-src 'self'; form-action 'self'; base-uri 'none'; frame-ancestors 'none'");
    if (!own("Cache-Control")) MHD_add_response_header(response, "Cache-Control", "no-store");
    for (const auto& [name, value] : a.headers) MHD_add_response_header(response, name.c_str(), value.c_str());
    // Kept for the log line that Completed writes.
    r.status = a.status;
    const MHD_Result result = MHD_queue_response(c, static_cast<unsigned>(a.status), response);
    // Queueing holds its own reference to the response, so it is released at once here.
    MHD_destroy_response(response);
    return result;
  }

  Answer Read(MHD_Connection* c, const std::string& path) {
    if (const auto page = PageFileAt(path)) {
      Answer a;
      a.body = std::string(page->body);
      a.contentType = page->type;
      // The link to the game shows only where this board serves it.
      constexpr std::string_view kHiddenLink = "<p id=\"play\" hidden>";
      // With a web folder set, the first hidden play paragraph is made visible in this answer's
      // copy; the page file itself is unchanged.
      if (const auto at = a.body.find(kHiddenLink); setup.web && at != std::string::npos)
        a.body.replace(at, kHiddenLink.size(), "<p id=\"play\">");
      return a;
    }
    if (setup.web && path == "/play") {  // the game's files are named from its folder
      Answer a;
      a.status = 301;
      a.headers.emplace_back("Location", "/play/");
      return a;
    }
    if (setup.web && path.starts_with("/play/")) {
      const char* accept = MHD_lookup_connection_value(c, MHD_HEADER_KIND, "Accept-Encoding");
      // The path after "/play/" is handed to StaticFile along with the sender's Accept-Encoding,
      // or "" when there is none.
      Answer a = StaticFile(*setup.web, std::string_view(path).substr(6), accept ? accept : "");
      // The game compiles its WebAssembly, and keeps an offline copy with
      // a service worker.
      a.headers.emplace_back("Content-Security-Policy",
                             "default-src 'none'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; "
                             "img-src 'self' data: blob:; connect-src 'self'; worker-src 'self'; "
                             "manifest-src 'self'; form-action 'none'; base-uri 'none'; frame-ancestors 'none'");
      return a;
    }
    if (path == "/favicon.ico") {  // none: said at once, so that browsers stop asking
      Answer none;
      none.status = 204;
      return none;
    }
    if (path == "/healthz") return board.Health();
    if (path == "/metrics") return board.Metrics();
    if (path == "/api/hills") return board.Hills();
    if (const auto number = Between(path, "/api/hills/", "/records"); number && IsNumber(*number, 2)) {
      // IsNumber has already limited the text to two digits, so stoi cannot throw here, and 15 to
      // 99 are answered 404.
      const int hill = std::stoi(std::string(*number));
      if (hill > 14) return JsonError(404, "the hills are numbered 0 to 14");
      const auto limit = Query(c, "limit", 50, 1, 1000);
      const auto offset = Query(c, "offset", 0, 0, 100000000);
      if (!limit || !offset) return JsonError(400, "limit is 1 to 1000, offset 0 or more");
      return board.HillRecords(hill, *limit, *offset);
    }
    if (path == "/api/seasons") {
      const auto limit = Query(c, "limit", 50, 1, 1000);
      const auto offset = Query(c, "offset", 0, 0, 100000000);
      if (!limit || !offset) return JsonError(400, "limit is 1 to 1000, offset 0 or more");
      return board.Seasons(*limit, *offset);
    }
    // An empty suffix makes Between take the rest of the path, which must be a whole replay ID.
    if (const auto id = Between(path, "/api/replays/", ""); id && IsReplayId(*id))
      return board.ReplayInfo(std::string(*id));
    if (const auto id = Between(path, "/replays/", ".replay"); id && IsReplayId(*id))
      return board.ReplayFile(std::string(*id));
    return JsonError(404, "nothing here");
  }

  MHD_Result Handle(MHD_Connection* c, const char* url, const char* method, const char* upload,
                    size_t* uploadSize, void** state) {
    // The first call comes with the headers only. A heap-held shared_ptr goes into the
    // connection's state, so a verification worker can keep the Request alive after Completed
    // deletes the holder.
    if (!*state) {
      auto* holder = new std::shared_ptr<Request>(std::make_shared<Request>());
      Request* r = holder->get();
      r->method = method;
      r->path = url;
      r->client = ClientOf(c);
      *state = holder;
      if (r->method == "POST") {
        // Answered before the body is read: what is too large or compressed.
        if (const char* length = MHD_lookup_connection_value(c, MHD_HEADER_KIND, "Content-Length")) {
          unsigned long long n = 0;
          const auto [end, ec] = std::from_chars(length, length + std::strlen(length), n);
          // A Content-Length over the limit is refused before any byte is read. A missing or
          // unparseable one leaves the check to the body's running size.
          if (ec == std::errc() && n > kMaxReplayBytes) return Send(c, *r, JsonError(413, "a replay is at most 1 MB"));
        }
        if (const char* coding = MHD_lookup_connection_value(c, MHD_HEADER_KIND, "Content-Encoding");
            coding && std::strcmp(coding, "identity") != 0)
          return Send(c, *r, JsonError(415, "send the replay file as it is, not compressed"));
      }
      // Returning YES without queueing a response lets microhttpd go on reading the body.
      return MHD_YES;
    }
    const std::shared_ptr<Request>& shared = *static_cast<std::shared_ptr<Request>*>(*state);
    Request& r = *shared;
    if (*uploadSize > 0) {
      // The time is counted from the first header, so a sender who trickles the body past
      // bodySeconds is cut off.
      if (Clock::now() - r.started > std::chrono::seconds(setup.bodySeconds)) return MHD_NO;  // too slow a sender
      // Past the limit the body is cleared and later chunks are skipped, yet each chunk is marked
      // as used. Memory therefore stays within kMaxReplayBytes, and the upload still runs to its
      // end.
      if (r.body.size() + *uploadSize > kMaxReplayBytes) {
        r.tooLarge = true;
        r.body.clear();
      } else if (!r.tooLarge) {
        r.body.append(upload, *uploadSize);
      }
      *uploadSize = 0;
      return MHD_YES;
    }

    // This final call, with no upload left, answers the request.
    const bool read = r.method == "GET" || r.method == "HEAD";
    if (r.path == "/api/replays" && r.method == "POST") return Submit(c, shared);
    // Any method but POST on the submission path, and any method but GET or HEAD elsewhere, gets
    // 405.
    if (r.path == "/api/replays" || !read) return Send(c, r, JsonError(405, "not a method this board answers"));
    Answer a;
    try {
      a = Read(c, r.path);
    } catch (const Unavailable&) {
      a = JsonError(503, "the board's database does not answer now; try again later");
    } catch (const std::exception& e) {
      a = JsonError(500, "the board failed");
    }
    return Send(c, r, a);
  }

  MHD_Result Submit(MHD_Connection* c, const std::shared_ptr<Request>& shared) {
    Request& r = *shared;
    // Submit is reached again after the connection is resumed, and the flags tell a first call
    // from a resumed one.
    std::unique_lock lock(r.mutex);
    if (r.answered) {
      board.Counted(r.answer.status);
      return Send(c, r, r.answer);
    }
    if (r.submitted) return MHD_YES;  // resumed before the answer: wait on
    if (r.tooLarge) {
      board.Counted(413);
      return Send(c, r, JsonError(413, "a replay is at most 1 MB"));
    }
    if (RateLimited(r.client)) {
      board.Counted(429);
      return Send(c, r, JsonError(429, "too many replays from your address; try again in a minute"));
    }
    r.submitted = true;
    // The callback takes the same mutex and may run before Submit returns, so the lock is let go
    // first.
    lock.unlock();
    // The lambda holds its own copy of the shared_ptr, so the Request outlives the connection if
    // the sender goes away before the worker answers.
    board.Submit(std::move(r.body), [shared, c](Answer a) {
      std::lock_guard done(shared->mutex);
      shared->answer = std::move(a);
      shared->answered = true;
      // Only a connection that is already suspended and not yet closed is resumed; an answer that
      // comes earlier is sent by the check after Submit, without suspending.
      if (shared->suspended && !shared->closed) MHD_resume_connection(c);
    });
    lock.lock();
    // An answer that came while the lock was let go is sent at once.
    if (r.answered) {
      board.Counted(r.answer.status);
      return Send(c, r, r.answer);
    }
    r.suspended = true;
    // Suspended while the request's mutex is still held, so the callback sees suspended set before
    // it can resume.
    MHD_suspend_connection(c);
    return MHD_YES;
  }

  static MHD_Result Access(void* self, MHD_Connection* c, const char* url, const char* method, const char*,
                           const char* upload, size_t* uploadSize, void** state) {
    return static_cast<Impl*>(self)->Handle(c, url, method, upload, uploadSize, state);
  }

  static void Completed(void*, MHD_Connection*, void** state, MHD_RequestTerminationCode) {
    auto* holder = static_cast<std::shared_ptr<Request>*>(*state);
    // A request that never reached Handle has no holder.
    if (!holder) return;
    Request& r = **holder;
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - r.started).count();
    // Method, path, status, time: never what was sent.
    std::fprintf(stderr, "%s %s %d %.1f ms\n", r.method.c_str(), r.path.c_str(), r.status, ms);
    {
      // A verification worker may still answer a sender who went away.
      std::lock_guard lock(r.mutex);
      r.closed = true;
    }
    // Deleting the holder drops only this reference; a worker still holding one keeps the Request
    // alive.
    delete holder;
    *state = nullptr;
  }
};

HttpServer::HttpServer(Board& board, HttpSetup setup) : impl_(std::make_unique<Impl>(board, std::move(setup))) {
  sockaddr_storage address{};
  socklen_t length = 0;
  // Suspending and resuming must be allowed when the daemon starts, because Submit relies on them.
  unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_ALLOW_SUSPEND_RESUME;
  const std::string& host = impl_->setup.host;
  auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
  if (inet_pton(AF_INET, host == "localhost" ? "127.0.0.1" : host.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    v4->sin_port = htons(static_cast<std::uint16_t>(impl_->setup.port));
    length = sizeof *v4;
  } else if (inet_pton(AF_INET6, host.c_str(), &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(static_cast<std::uint16_t>(impl_->setup.port));
    length = sizeof *v6;
    flags |= MHD_USE_IPv6;
  } else {
    throw std::runtime_error("--listen needs a numeric address, not " + host);
  }
  (void)length;
  // The bind address is given through MHD_OPTION_SOCK_ADDR. Connections idle past
  // readTimeoutSeconds are closed, at most 4000 are open at once, and at least one pool thread
  // runs even when threads is 0 or less.
  impl_->daemon = MHD_start_daemon(
      flags, static_cast<std::uint16_t>(impl_->setup.port), nullptr, nullptr, &Impl::Access, impl_.get(),
      MHD_OPTION_SOCK_ADDR, reinterpret_cast<sockaddr*>(&address), MHD_OPTION_THREAD_POOL_SIZE,
      static_cast<unsigned>(std::max(1, impl_->setup.threads)), MHD_OPTION_CONNECTION_TIMEOUT,
      static_cast<unsigned>(impl_->setup.readTimeoutSeconds), MHD_OPTION_CONNECTION_LIMIT, 4000u,
      MHD_OPTION_NOTIFY_COMPLETED, &Impl::Completed, nullptr, MHD_OPTION_END);
  if (!impl_->daemon)
    throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(impl_->setup.port));
}

HttpServer::~HttpServer() {
  if (impl_->daemon) MHD_stop_daemon(impl_->daemon);
}

int HttpServer::Port() const {
  const MHD_DaemonInfo* info = MHD_get_daemon_info(impl_->daemon, MHD_DAEMON_INFO_BIND_PORT);
  // With port 0 the system picks a port, so the bound port is read back from the daemon; the
  // configured port is the fallback.
  return info ? info->port : impl_->setup.port;
}

}  // namespace hop::board
