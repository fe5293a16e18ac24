// Whole-program runs of the built game that are not one run at a time:
// two copies on one game directory, kills in the middle of saving, and the
// window where there is no display or the display goes away.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "test_support.h"

namespace hop {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using Clock = std::chrono::steady_clock;

// Toggles the trail setting in the settings screen, then leaves (and saves).
constexpr char kToggleAndSave[] = "4<Enter>1<Enter><Enter>5<Enter>";

class Runs : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_ = root_ / "game");
    testing::CopyGameData(dir_);
  }

  // Starts the game with these arguments; stdout and stderr go to
  // root_/NAME.out and NAME.err. `unset` names environment variables the
  // game must not see.
  pid_t Spawn(const std::vector<std::string>& args, const std::string& name,
              const std::vector<std::string>& unset = {}, const std::vector<std::string>& set = {}) {
    const std::string out = (root_ / (name + ".out")).string(), err = (root_ / (name + ".err")).string();
    std::vector<std::string> argv = {HOPLAUS_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    const pid_t pid = ::fork();
    if (pid == 0) {
      for (const std::string& v : unset) ::unsetenv(v.c_str());
      for (std::size_t i = 0; i + 1 < set.size(); i += 2) ::setenv(set[i].c_str(), set[i + 1].c_str(), 1);
      const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(o, 1);
      ::dup2(e, 2);
      std::vector<char*> raw;
      for (std::string& a : argv) raw.push_back(a.data());
      raw.push_back(nullptr);
      ::execv(raw[0], raw.data());
      ::_exit(127);
    }
    return pid;
  }
  std::vector<std::string> Headless(const std::string& keys) const {
    return {"--headless", "--seed", "7", "--dir", dir_.string(), "--keys", keys};
  }
  // The exit status, or -signal.
  static int Wait(pid_t pid) {
    int raw = 0;
    ::waitpid(pid, &raw, 0);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -WTERMSIG(raw);
  }
  std::string Err(const std::string& name) const { return ReadFile(root_ / (name + ".err")); }
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  testing::TempDir temp_;
  const fs::path root_ = temp_.Path();
  fs::path dir_;
};

// While another process holds the game directory, the game says so in one
// line and leaves: status 4, nothing read or written.
TEST_F(Runs, ASecondCopyOnTheSameFolderStopsBeforeTouchingAnything) {
  const int lock = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_EQ(::flock(lock, LOCK_EX), 0);
  const auto entries = Entries();
  const auto saved = fs::last_write_time(dir_ / "topten.ski");
  std::vector<std::string> args = Headless(kToggleAndSave);
  for (const char* extra : {"--dump-dir", "--trace"})
    args.insert(args.end(), {extra, (root_ / extra).string()});
  EXPECT_EQ(Wait(Spawn(args, "second")), 4);
  EXPECT_EQ(Err("second"), "hoplaus: another copy of the game is running on " + dir_.string() + "\n");
  EXPECT_EQ(ReadFile(root_ / "second.out"), "");
  EXPECT_EQ(Entries(), entries);
  EXPECT_EQ(fs::last_write_time(dir_ / "topten.ski"), saved);
  EXPECT_FALSE(fs::exists(root_ / "--dump-dir"));
  EXPECT_FALSE(fs::exists(root_ / "--trace"));
  ::close(lock);
  EXPECT_EQ(Wait(Spawn(args, "alone")), 0) << Err("alone");
}

// Pairs started together on one folder: each copy either plays and saves or
// stops with status 4, and the save file is always one whole save.
TEST_F(Runs, TwoCopiesStartedTogetherNeverLoseTheSave) {
  const std::string original = ReadFile(dir_ / "topten.ski");
  const auto files = Entries();
  int played = 0;
  for (int pair = 0; pair < 25; ++pair) {
    const pid_t a = Spawn(Headless(kToggleAndSave), "a"), b = Spawn(Headless(kToggleAndSave), "b");
    const int sa = Wait(a), sb = Wait(b);
    SCOPED_TRACE("pair " + std::to_string(pair) + ": " + Err("a") + Err("b"));
    ASSERT_TRUE(sa == 0 || sa == 4) << sa;
    ASSERT_TRUE(sb == 0 || sb == 4) << sb;
    played += (sa == 0) + (sb == 0);
    const std::string now = ReadFile(dir_ / "topten.ski");
    ASSERT_EQ(now.size(), original.size());  // the trail setting's one byte differs, if any
    ASSERT_EQ(now.substr(0, now.size() - 9), original.substr(0, original.size() - 9));
  }
  // The trail was switched once for every copy that played.
  const std::string now = ReadFile(dir_ / "topten.ski");
  EXPECT_EQ(now == original, played % 2 == 0) << played;
  EXPECT_EQ(Entries(), files);
}

// Killed at any moment, the game leaves the save file as it was or as it
// was saved: never torn, never empty. What a kill leaves beside it goes with
// the next save.
TEST_F(Runs, AKillAtAnyMomentLeavesTheSaveFileWhole) {
  const std::string original = ReadFile(dir_ / "topten.ski");
  const auto files = Entries();
  std::string toggled;
  {
    ASSERT_EQ(Wait(Spawn(Headless(kToggleAndSave), "toggle")), 0);
    toggled = ReadFile(dir_ / "topten.ski");
    ASSERT_NE(toggled, original);
  }
  // A run takes some tens of milliseconds: kills land all over it.
  std::mt19937 random(12345);
  const auto until = Clock::now() + std::chrono::seconds(3);
  int kills = 0;
  while (Clock::now() < until || kills < 20) {
    const pid_t pid = Spawn(Headless(kToggleAndSave), "killed");
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 60000));
    ::kill(pid, SIGKILL);
    kills += Wait(pid) == -SIGKILL;
    const std::string now = ReadFile(dir_ / "topten.ski");
    ASSERT_TRUE(now == original || now == toggled)
        << "after " << kills << " kills: " << now.size() << " bytes";
  }
  ASSERT_EQ(Wait(Spawn(Headless("5<Enter>"), "last")), 0) << Err("last");
  EXPECT_EQ(Entries(), files);
  RecordProperty("kills", kills);
}

// Without a display the window is not opened on SDL's off-screen driver,
// where the game would run unseen for ever.
TEST_F(Runs, WithoutADisplayTheWindowSaysSoInOneLine) {
  const pid_t pid = Spawn({"--dir", dir_.string(), "--keys", "5<Enter>"}, "nodisplay",
                          {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
  EXPECT_EQ(Wait(pid), 1);
  const std::string err = Err("nodisplay");
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("--headless"), std::string::npos) << err;
}

// A process the test started, ended (killed if need be) when the test ends,
// whichever way it ends.
class Child {
 public:
  explicit Child(pid_t pid) : pid_(pid) {}
  ~Child() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  // Its exit status, or -signal; it is gone afterwards.
  int Wait() {
    int raw = 0;
    ::waitpid(pid_, &raw, 0);
    pid_ = -1;
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -WTERMSIG(raw);
  }
  pid_t Pid() const { return pid_; }

 private:
  pid_t pid_;
};

// Waits until `done` holds, up to a minute (a sign the test sees, never a
// fixed time, so that a loaded machine only makes it slower).
template <typename Done>
bool WaitFor(Done done) {
  const auto until = Clock::now() + std::chrono::minutes(1);
  while (!done()) {
    if (Clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// The X display lost while the game runs: it saves as closing the window
// would, and says so.
TEST_F(Runs, TheDisplayLostSavesAsAWindowCloseDoes) {
  if (::access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << "no Xvfb";
  // Xvfb chooses a free display and writes its number into the pipe (other
  // tests and builds run their own at the same time).
  int numberPipe[2];
  ASSERT_EQ(::pipe(numberPipe), 0);
  Child server(::fork());
  if (server.Pid() == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::dup2(numberPipe[1], 3);
    ::execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", "1024x768x24",
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(numberPipe[1]);
  std::string number;
  char ch = 0;
  while (::read(numberPipe[0], &ch, 1) == 1 && ch != '\n') number.push_back(ch);
  ::close(numberPipe[0]);
  ASSERT_FALSE(number.empty()) << "Xvfb did not start";
  const std::string display = ":" + number;
  const std::string original = ReadFile(dir_ / "topten.ski");
  // The trail switched, then a practice jump cancelled at once: its line in
  // the trace says the keys before it have been typed, and the jump's screen
  // waits for the player.
  const fs::path trace = root_ / "trace";
  Child game(Spawn({"--dir", dir_.string(), "--trace", trace.string(), "--keys",
                    "4<Enter>1<Enter><Enter>2<Enter><Space><Enter><Esc>"},
                   "game", {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}, {"DISPLAY", display}));
  ASSERT_TRUE(WaitFor([&] {
    return fs::exists(trace) && ReadFile(trace).find("\"event\":\"jump\"") != std::string::npos;
  })) << Err("game");
  ::kill(server.Pid(), SIGKILL);
  server.Wait();
  const int status = game.Wait();
  const std::string err = Err("game");
  EXPECT_EQ(status, 0) << err;
  EXPECT_NE(err.find("the top ten and the hill records were saved"), std::string::npos) << err;
  const std::string now = ReadFile(dir_ / "topten.ski");
  EXPECT_EQ(now.size(), original.size());
  EXPECT_NE(now, original);
}

}  // namespace
}  // namespace hop
