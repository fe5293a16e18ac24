// The input contexts: every wait of the game declares one of the table, and
// a key pressed on the strip types what the keyboard key types.
#include "game/input_contexts.h"

#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/strip_keys.h"
#include "core/json.h"
#include "cup/cup_driver.h"
#include "core/files.h"
#include "game/cup_state.h"
#include "pc/graphics.h"
#include "pc/graphics_driver.h"
#include "shell/main_menu.h"
#include "shell/program_state.h"
#include "test_support.h"

namespace hop {
namespace {

// What the game shows when it blocks for a key.
struct Wait {
  std::string context;  // "" when none is declared
  std::array<Cell, kTextColumns * kTextRows> text;
  std::array<Cell, kGraphicsTextColumns * kGraphicsTextRows> graphics;
  bool operator==(const Wait&) const = default;
};

// Types its keys one at a time at the blocking waits, remembering each wait
// and every context the game passes through (the jump's are polled).
class ContextHost : public testing::TestHost {
 public:
  void PollKeys() override { Note(); }
  void WaitForKey() override {
    Note();
    const InputContext* c = CurrentInputContext();
    waits.push_back({c ? std::string(c->id) : "", Console().cells, Console().graphicsCells});
    if (queue.empty()) ExitProgram(3, ExitKind::InputExhausted);
    TypeKey(queue.front());
    queue.pop_front();
  }
  void Note() {
    const InputContext* c = CurrentInputContext();
    if (c && (passed.empty() || passed.back() != c->id)) passed.emplace_back(c->id);
  }
  std::vector<Wait> waits;
  std::vector<std::string> passed;
};

// The keyboard's own keys, as a person types them (not through the strip).
const std::map<std::string, Key> kKeyboard = {
    {"<Enter>", {kKeyEnter, 0}}, {"<Esc>", {kKeyEsc, 0}},   {"<Backspace>", {kKeyBackspace, 0}},
    {"<Space>", {kKeySpace, 0}}, {"<Up>", {0, kScanUp}},     {"<Down>", {0, kScanDown}},
    {"<Left>", {0, kScanLeft}},  {"<Right>", {0, kScanRight}}, {"<Home>", {0, kScanHome}},
    {"<End>", {0, kScanEnd}},
};
Key KeyboardKey(std::string_view token) {
  if (token.size() == 1) return Key{static_cast<std::uint8_t>(token[0]), 0};
  return kKeyboard.at(std::string(token));
}

class InputContextTest : public testing::GameTest {
 protected:
  InputContextTest() {
    testing::CopyGameData(dir_.Path());
    SetHost(&recorder_);
    ResetInputContext();
  }
  ~InputContextTest() override {
    SetLanguage(Language::Finnish);
  }

  // Plays `keys` from the start of the game (or in `game`) with a fresh recorder.
  ContextHost& Play(const std::vector<Key>& keys, void (*game)() = [] { RunGame(); }) {
    ResetProgramState();
    ResetInputContext();
    recorder_ = ContextHost{};
    SeedRandom(1);
    for (const Key& k : keys) recorder_.Type(k);
    ExitStatusOf(game);
    return recorder_;
  }

  testing::TempGameDir dir_;
  ContextHost recorder_;
};

// A session through the screens: registration, the settings, a practice
// jump, a cup with its jumps, boards, statistics and quit prompt.
std::vector<Key> EveryScreen() {
  std::vector<Key> keys;
  auto type = [&](std::string_view chars) {
    for (const char c : chars) keys.push_back(c == '\n' ? Key{kKeyEnter, 0} : Key{static_cast<std::uint8_t>(c), 0});
  };
  type("3\nAnna\n\n4\n\n2\n \n ");  // register, settings, practice on hill 1
  keys.push_back({kKeyEsc, 0});    // the jump's result: practice ends
  // A cup: each round's start, result and board; the standings and the
  // statistics after competition 1, the quit prompt after competition 2.
  type("1\n      t       ");
  keys.push_back({kKeyEsc, 0});    // the standings: the quit prompt
  type("k\n");
  type("5\n");
  return keys;
}

// A whole season's jumps, won without the jump screen: the season ends in
// the final standings, the statistics and the top ten.
std::uint8_t WinningJump(std::uint8_t player) {
  if (RoundNumber >= 1) CompetitionScores[static_cast<std::size_t>(JumperOfPlayer(player))] += 3000;
  return kKeySpace;
}
void WonSeason() { RunCup(WinningJump); }

TEST_F(InputContextTest, EveryWaitDeclaresAContextOfTheTableAndTheTableIsAllUsed) {
  std::set<std::string> seen;
  std::vector<std::string> jumpPassed;
  for (int run = 0; run < 2; ++run) {
    // Two boards and the standings a competition, the last standings the
    // final ones; the statistics and the top ten.
    std::vector<Key> season(15 * 3 + 2, Key{kKeySpace, 0});
    const ContextHost& played = run == 0 ? Play(EveryScreen()) : Play(season, WonSeason);
    EXPECT_TRUE(played.queue.empty()) << "run " << run << ": " << played.queue.size() << " keys left";
    for (const Wait& w : played.waits) {
      EXPECT_NE(w.context, "") << "a wait with no context";
      seen.insert(w.context);
    }
    seen.insert(played.passed.begin(), played.passed.end());
    if (run == 0) jumpPassed = played.passed;
  }
  // The prompt for a missing graphics driver's path, typed once.
  static struct MissingOnce : GraphicsDriver {
    int Open(const std::string&, int (*)()) override { return opened++ == 0 ? -3 : 0; }
    int opened = 0;
  } driver;
  driver.opened = 0;
  const ContextHost& prompted =
      Play({Key{'a', 0}, Key{kKeyEnter, 0}}, [] { OpenGraphics(driver, &ContextOf(Ctx::DriverPrompt)); });
  ASSERT_EQ(prompted.waits.size(), 2u);
  for (const Wait& w : prompted.waits) seen.insert(w.context);
  // A game stopped by a run-time error (here a word for a number in the
  // save file) leaves its message and the error's context.
  ASSERT_FALSE(WriteFileAtomically(dir_.Path() / "topten.ski", "Only\r\nx\r\n"));
  Play({});
  ASSERT_NE(CurrentInputContext(), nullptr);
  seen.insert(std::string(CurrentInputContext()->id));
  EXPECT_EQ(CurrentInputContext()->id, "error");

  std::set<std::string> table;
  for (const InputContext& c : InputContexts()) table.insert(std::string(c.id));
  EXPECT_EQ(seen, table);

  // The jump's contexts follow one another as the jump goes on.
  const std::vector<std::string> jump = {"start_prompt", "in_run", "flight", "out_run", "after_practice_jump"};
  EXPECT_NE(std::search(jumpPassed.begin(), jumpPassed.end(), jump.begin(), jump.end()), jumpPassed.end());

  // Every key of the strip is one key, and each context says something in both languages.
  for (const InputContext& c : InputContexts()) {
    SCOPED_TRACE(std::string(c.id));
    EXPECT_FALSE(c.keys.empty());
    EXPECT_FALSE(c.description.fi.empty() || c.description.en.empty());
    for (const StripKey& k : c.keys) {
      EXPECT_TRUE(StripKeyOf(k.token).has_value()) << k.token;
      EXPECT_FALSE(k.label.fi.empty() || k.label.en.empty()) << k.token;
    }
  }
}

TEST_F(InputContextTest, AKeyPressedOnTheStripGivesTheScreenTheKeyboardKeyGives) {
  // Where each context is first met: the keys typed before its first wait.
  const std::vector<Key> session = EveryScreen();
  const ContextHost first = Play(session);
  std::map<std::string, std::size_t> reachedAfter;
  for (std::size_t i = 0; i < first.waits.size(); ++i) reachedAfter.emplace(first.waits[i].context, i);

  int compared = 0;
  for (const InputContext& c : InputContexts()) {
    const auto at = reachedAfter.find(std::string(c.id));
    if (at == reachedAfter.end()) continue;  // met only while the jump polls
    const std::vector<Key> prefix(session.begin(), session.begin() + static_cast<std::ptrdiff_t>(at->second));
    for (const StripKey& k : c.keys) {
      SCOPED_TRACE(std::string(c.id) + " " + std::string(k.token));
      std::vector<Key> byStrip = prefix, byKeyboard = prefix;
      byStrip.push_back(*StripKeyOf(k.token));
      byKeyboard.push_back(KeyboardKey(k.token));
      const std::vector<Wait> strip = Play(byStrip).waits;
      const std::vector<Wait> keyboard = Play(byKeyboard).waits;
      ASSERT_GT(keyboard.size(), prefix.size());
      EXPECT_TRUE(strip == keyboard);
      ++compared;
    }
  }
  EXPECT_GT(compared, 30);
}

TEST_F(InputContextTest, ThePageReadsTheContextInTheGamesLanguageAndAsksAgainOnlyWhenItChanges) {
  EXPECT_EQ(JsonField(InputContextJson(), "context"), "");  // before the first wait

  SetLanguage(Language::English);
  const std::uint32_t before = InputContextSerial();
  EnterContext(Ctx::QuitPrompt);
  EnterContext(Ctx::QuitPrompt);
  EXPECT_EQ(InputContextSerial(), before + 1);
  const std::string en = InputContextJson();
  EXPECT_EQ(JsonField(en, "context"), "quit_prompt");
  EXPECT_EQ(JsonField(en, "lang"), "en");
  EXPECT_EQ(JsonField(en, "description"), "Quit the cup? k = yes, e = no, then Enter");
  EXPECT_EQ(JsonField(en, "text_entry"), "false");
  EXPECT_NE(en.find(R"({"token":"k","label":"Yes"},{"token":"e","label":"No"})"), std::string::npos) << en;

  SetLanguage(Language::Finnish);
  EnterContext(Ctx::Registration);
  const std::string fi = InputContextJson();
  EXPECT_EQ(JsonField(fi, "lang"), "fi");
  EXPECT_EQ(JsonField(fi, "text_entry"), "true");
  EXPECT_NE(fi.find(R"({"token":"<Backspace>","label":"Pyyhi merkki"})"), std::string::npos) << fi;
}

}  // namespace
}  // namespace hop
