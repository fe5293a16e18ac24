#include "board/sandbox.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "core/files.h"

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

namespace hop::board {
namespace fs = std::filesystem;
namespace {

// The scratch folder, removed with everything the child left in it.
class Scratch {
 public:
  explicit Scratch(const fs::path& root) {
    std::error_code ec;
    fs::create_directories(root, ec);
    std::string pattern = (root / "verify.XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~Scratch() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

void Limit(int resource, rlim_t value) {
  const rlimit l{value, value};
  setrlimit(resource, &l);
}

// A pipe whose ends are closed when it goes; both ends close on exec.
struct Pipe {
  int read = -1, write = -1;
  bool Open() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return false;
    read = ends[0];
    write = ends[1];
    return true;
  }
  void CloseRead() { Close(read); }
  void CloseWrite() { Close(write); }
  ~Pipe() {
    CloseRead();
    CloseWrite();
  }
  static void Close(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace

std::optional<fs::path> VerifierBesideMe() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return std::nullopt;
  const fs::path game = self.parent_path() / "hoplaus";
  if (access(game.c_str(), X_OK) != 0) return std::nullopt;
  return game;
}

Verification VerifyInSandbox(const fs::path& verifier, const fs::path& data, const std::string& replay,
                             const fs::path& scratchRoot, const SandboxLimits& limits) {
  Verification v;
  Scratch scratch(scratchRoot);
  if (scratch.Path().empty()) {
    v.report = "cannot make a scratch folder in " + scratchRoot.string();
    return v;
  }
  const fs::path replayFile = scratch.Path() / "sent.replay";
  const fs::path tmp = scratch.Path() / "tmp";
  fs::create_directory(tmp);
  if (const int err = WriteScratchFile(replayFile, replay)) {
    v.report = std::string("cannot write the replay into the scratch folder: ") + std::strerror(err);
    return v;
  }

  // Everything the child needs is made before the fork: after it, only
  // calls that are safe in a copy of a threaded process.
  const std::string program = verifier.string();
  std::vector<std::string> args = {"hoplaus", "--verify", replayFile.string(), "--dir", data.string(),
                                   "--trace", "-"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The only variable: where the game makes its own scratch copy of the
  // game directory, inside this scratch folder.
  std::string tmpdir = "TMPDIR=" + tmp.string();
  char* envp[] = {tmpdir.data(), nullptr};
  const std::string workdir = scratch.Path().string();

  // The trace comes on the child's standard output, its report on its error.
  Pipe trace, report;
  if (!trace.Open() || !report.Open()) {
    v.report = std::string("cannot make a pipe: ") + std::strerror(errno);
    return v;
  }
  const int devnull = open("/dev/null", O_RDONLY | O_CLOEXEC);
  const pid_t pid = fork();
  if (pid < 0) {
    if (devnull >= 0) close(devnull);
    v.report = std::string("cannot start the verifier: ") + std::strerror(errno);
    return v;
  }
  if (pid == 0) {
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
    dup2(devnull, 0);
    dup2(trace.write, 1);
    dup2(report.write, 2);
    // No descriptor of the board's (its sockets, its database) goes along.
    syscall(SYS_close_range, 3u, ~0u, 0u);
    if (chdir(workdir.c_str()) != 0) _exit(126);
    Limit(RLIMIT_CPU, static_cast<rlim_t>(limits.cpuSeconds));
    // A build with AddressSanitizer maps terabytes of shadow memory at start,
    // which a data limit refuses; there the verifier runs without it.
    if (!kAddressSanitizer) Limit(RLIMIT_DATA, limits.dataBytes);
    Limit(RLIMIT_FSIZE, limits.fileBytes);
    Limit(RLIMIT_NPROC, 0);  // no further processes or threads (not enforced for root)
    Limit(RLIMIT_NOFILE, 64);
    Limit(RLIMIT_CORE, 0);
    execve(program.c_str(), argv.data(), envp);
    _exit(127);
  }
  setpgid(pid, pid);
  trace.CloseWrite();
  report.CloseWrite();
  if (devnull >= 0) close(devnull);

  // Both outputs, read to one bound together, until both close or the
  // deadline passes.
  const auto deadline = std::chrono::steady_clock::now() + limits.deadline;
  std::string traced, reported;
  bool timedOut = false, tooMuch = false;
  char buffer[65536];
  while (!timedOut && !tooMuch && (trace.read >= 0 || report.read >= 0)) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) {
      timedOut = true;
      break;
    }
    pollfd p[2] = {{trace.read, POLLIN, 0}, {report.read, POLLIN, 0}};
    const int ready = poll(p, 2, static_cast<int>(left));
    if (ready <= 0) continue;  // EINTR, or the deadline: looked at above
    for (int i = 0; i < 2; ++i) {
      if (p[i].fd < 0 || p[i].revents == 0) continue;
      Pipe& from = i == 0 ? trace : report;
      std::string& into = i == 0 ? traced : reported;
      const ssize_t n = read(from.read, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        from.CloseRead();
        continue;
      }
      if (traced.size() + reported.size() + static_cast<std::size_t>(n) > limits.outputBytes) {
        tooMuch = true;
        break;
      }
      into.append(buffer, static_cast<std::size_t>(n));
    }
  }
  trace.CloseRead();
  report.CloseRead();
  if (timedOut || tooMuch) kill(-pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  kill(-pid, SIGKILL);  // anything it left behind in its group

  v.report = reported;
  if (timedOut) {
    v.result = Verification::Result::TimedOut;
    v.report = "the replay ran past the verifier's deadline of " +
               std::to_string(limits.deadline.count() / 1000.0).substr(0, 4) + " s";
    return v;
  }
  if (tooMuch) {
    v.result = Verification::Result::TooMuchOutput;
    v.report = "the verifier wrote more than the board reads";
    return v;
  }
  if (WIFSIGNALED(status)) {
    const int sig = WTERMSIG(status);
    v.result = Verification::Result::Crashed;
    v.report = sig == SIGXCPU   ? "the verifier used up its CPU time"
               : sig == SIGXFSZ ? "the verifier wrote a file larger than its limit"
                                : std::string("the verifier crashed (") + strsignal(sig) + ")";
    return v;
  }
  v.status = WEXITSTATUS(status);
  if (v.status == 126 || v.status == 127) {
    v.result = Verification::Result::Failed;
    v.report = "cannot start the verifier " + program;
    return v;
  }
  v.events = Lines(traced);
  v.result = v.status == 0 ? Verification::Result::Verified : Verification::Result::Differs;
  return v;
}

}  // namespace hop::board
