// The key strip is the window's, never the game's: a session played in the
// window with the strip shown leaves the game's screen exactly as the same
// session with the strip hidden, screen by screen, at the same retraces.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>
#include <set>
#include <string>
#include <vector>

#include "app/key_script.h"
#include "app/run_program.h"
#include "host/sdl/window_host.h"
#include "pc/input_context.h"
#include "pc/render.h"
#include "shell/main_menu.h"
#include "test_support.h"
#include "window_game.h"

namespace hop {
namespace {

namespace fs = std::filesystem;

// What the game's screen showed at every wait for a key, every key taken and
// every frame of a jump: a digest of the picture, and a frame's retrace.
struct Seen {
  std::int64_t retrace;
  std::size_t picture;
  bool operator==(const Seen&) const = default;
};

// Passes every call to the window, and looks at the game's screen first.
class Watcher final : public testing::PassingHost {
 public:
  explicit Watcher(Host& window) : PassingHost(window) {}

  void PollKeys() override {
    Note();
    to_.PollKeys();
  }
  void WaitForKey() override {
    Look(false);
    to_.WaitForKey();
  }
  void KeyTaken() override {
    Look(false);
    to_.KeyTaken();
  }
  void WaitUntilRetrace(std::int64_t n) override {
    Look(true);
    to_.WaitUntilRetrace(n);
  }

  std::vector<Seen> seen;
  std::set<std::string> contexts;

 private:
  // A frame's retrace is the game's clock; the retrace a menu gets its key in
  // also depends on how far behind real time a busy machine left the window,
  // so only the frames keep theirs.
  void Look(bool frame) {
    if (std::chrono::steady_clock::now() - began_ > std::chrono::seconds(120)) {
      ADD_FAILURE() << "the session does not end";
      ExitProgram(3, ExitKind::InputExhausted);
    }
    const RenderedImage picture = RenderScreen(true, true);
    const std::string_view bytes(reinterpret_cast<const char*>(picture.rgb.data()), picture.rgb.size());
    seen.push_back({frame ? to_.RetraceCount() : -1, std::hash<std::string_view>{}(bytes)});
    Note();
  }
  void Note() {
    if (const InputContext* c = CurrentInputContext()) contexts.insert(std::string(c->id));
  }

  const std::chrono::steady_clock::time_point began_ = std::chrono::steady_clock::now();
};

std::string JumpKeys(const std::string& file) {
  const std::string text = testing::ReadFile(fs::path(HOPLAUS_SOURCE_DIR) / "data" / "jumps" / file);
  const auto start = text.find('\n') + 1;
  return text.substr(start, text.find('\n', start) - start);
}

// Registration, the settings (the trial round on), practice on two hills,
// a cup competition with its boards and standings, the quit prompt.
std::string Session() {
  const std::string good = JumpKeys("hill00-good.keys");
  return "3<Enter>Anna<Enter><Enter>4<Enter>3<Enter><Enter>2<Enter><Space><Enter>" + good +
         "<Down><Down><Down><Down><Space><Enter>" + JumpKeys("hill04-best.keys") + "<Esc>1<Enter>" + good + good +
         " " + good + " <Esc>k<Enter>5<Enter>";
}

struct Played {
  bool opened = false;
  std::vector<Seen> seen;
  std::set<std::string> contexts;
};

Played PlayInTheWindow(bool strip) {
  testing::WindowGame dir(3);
  fs::create_directories(dir.Path() / "config" / "pemmari-hoplaus");
  dir.Write("config/pemmari-hoplaus/window.conf",
            std::string("width=640\nheight=480\nfullscreen=0\nstrip=") + (strip ? "1" : "0") + "\n");

  Played played;
  KeyScriptParse parse = ParseKeyScript(Session());
  EXPECT_FALSE(parse.error) << parse.error->Message();
  if (std::unique_ptr<Host> window = MakeWindowHost(std::move(parse.script), WindowOptions{false, 0, dir.Path()})) {
    Watcher watcher(*window);
    const ProgramExit exit = RunProgram(watcher, [] { RunGame(); });
    EXPECT_EQ(exit.kind, ExitKind::Normal);
    played = {true, std::move(watcher.seen), std::move(watcher.contexts)};
  }
  return played;
}

TEST(KeyStripScreens, TheStripShownLeavesEveryScreenOfTheGameAsItWasHidden) {
  testing::UseOffscreenWindow();
  const Played shown = PlayInTheWindow(true);
  if (!shown.opened) GTEST_SKIP() << "no SDL video driver to open a window with";
  const Played hidden = PlayInTheWindow(false);

  for (const char* id : {"main_menu", "registration", "settings", "practice_hills", "start_prompt", "in_run",
                         "flight", "after_practice_jump", "results", "standings", "quit_prompt"})
    EXPECT_TRUE(shown.contexts.count(id)) << id << " was not met";
  EXPECT_GT(shown.seen.size(), 500u);  // the jumps' frames too
  ASSERT_EQ(shown.seen.size(), hidden.seen.size());
  for (std::size_t i = 0; i < shown.seen.size(); ++i)
    ASSERT_EQ(shown.seen[i], hidden.seen[i]) << "look " << i << " at retrace " << shown.seen[i].retrace << " / "
                                             << hidden.seen[i].retrace << " of " << shown.seen.size() << " "
                                             << hidden.seen.size();
}

}  // namespace
}  // namespace hop
