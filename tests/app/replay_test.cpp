// Replays: the file's header and claims, the game's clock as the
// window keeps it alongside its own, and the scratch game folder.
#include "app/replay.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/game_clock.h"
#include "app/replay_files.h"
#include "host/headless/headless_host.h"
#include "pc/vga/vga.h"
#include "test_support.h"

namespace hop {
namespace {

namespace fs = std::filesystem;

// Runs the same header through SessionRecording and ParseReplay once for each topten.ski content:
// zero, one and two bytes, and four bytes holding CR, LF, NUL and 0xff. The four-byte case checks
// that the file keeps every byte. The seed is the largest 64-bit value, 18446744073709551615.
TEST(ReplayFile, ReadsBackWhatTheRecordingWrites) {
  ReplayHeader h;
  h.recorded = "2026-12-12 20:31";
  h.seed = 18446744073709551615ull;
  h.rngConstant = 999;
  for (std::string topten : {std::string(""), std::string("a"), std::string("ab"), std::string("\r\n\0\xff", 4)}) {
    SCOPED_TRACE(topten.size());
    h.topten = topten;
    // One data file with a 64-character sha256 and one recorded as absent: the parse must keep
    // both their order and the absence.
    h.data = {{"sini.txt", std::string(64, 'a')}, {"screen03.pcx", std::nullopt}};
    SessionRecording s;
    s.Start(h);
    s.Typed(ScriptKey{Key{'2', 0}}, 1);
    s.Typed(ScriptKey{Key{0, 72}}, 40);
    // The third key shares retrace 40 with the second, and the parse must give it
    // ScriptKey::Timing::At.
    s.Typed(ScriptKey{Key{'#', 0}}, 40);
    // A key with no character or scan code and its second field set reads back as a break.
    s.Typed(ScriptKey{{}, true, false}, 41);
    // The claim holds a non-ASCII name and must come back byte for byte.
    s.Claim("{\"event\":\"jump\",\"name\":\"Mäki\"}");
    const ReplayParse r = ParseReplay(s.Text());
    // The error text is printed only when the assertion fails, which is when the optional holds
    // it.
    ASSERT_FALSE(r.error) << *r.error;
    EXPECT_EQ(r.replay.header.seed, h.seed);
    EXPECT_EQ(r.replay.header.rngConstant, h.rngConstant);
    EXPECT_EQ(r.replay.header.topten, h.topten);
    EXPECT_EQ(r.replay.header.recorded, h.recorded);
    ASSERT_EQ(r.replay.header.data.size(), 2u);
    EXPECT_EQ(r.replay.header.data[0].sha256, h.data[0].sha256);
    EXPECT_FALSE(r.replay.header.data[1].sha256);
    ASSERT_EQ(r.replay.keys.keys.size(), 4u);
    EXPECT_EQ(r.replay.keys.keys[1].key.scan, 72);
    EXPECT_EQ(r.replay.keys.keys[1].retraces, 40);
    EXPECT_EQ(r.replay.keys.keys[2].key.ch, '#');
    EXPECT_EQ(r.replay.keys.keys[2].timing, ScriptKey::Timing::At);
    EXPECT_TRUE(r.replay.keys.keys[3].isBreak);
    EXPECT_EQ(r.replay.claims, (std::vector<std::string>{"{\"event\":\"jump\",\"name\":\"Mäki\"}"}));
  }
}

TEST(ReplayFile, AMalformedHeaderIsRefusedWithWhatIsWrong) {
  // `ok` is the smallest accepted header: the version line, a seed and topten.ski given as
  // missing. Later cases extend it with one bad line each.
  const std::string ok = "# hoplaus replay 1\n# seed 5\n# topten.ski missing\n";
  // The seed of twenty 9s is above 18446744073709551615, and 4294967296 is 2^32, one past what 32
  // bits hold.
  const struct {
    std::string text;
    const char* problem;
  } cases[] = {
      {"# seed 5\n# topten.ski missing\n", "not a replay"},
      {"a<Enter>", "not a replay"},
      {"# hoplaus replay 2\n# seed 5\n# topten.ski missing\n", "newer"},
      {"# hoplaus replay 1\n# topten.ski missing\n", "no seed"},
      {"# hoplaus replay 1\n# seed 5\n", "no topten.ski"},
      {"# hoplaus replay 1\n# seed x5\n# topten.ski missing\n", "malformed seed"},
      {"# hoplaus replay 1\n# seed 99999999999999999999\n# topten.ski missing\n", "malformed seed"},
      {ok + "# rng-constant 4294967296\n", "malformed rng-constant"},
      {"# hoplaus replay 1\n# seed 5\n# topten.ski QUJD=x==\n", "topten.ski"},
      {ok + "# data ../secret sha256 " + std::string(64, '0') + "\n", "unknown file"},
      {ok + "# data sini.txt sha256 1234\n", "malformed data"},
      {ok + "<Foo>", "unknown key name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const ReplayParse r = ParseReplay(c.text);
    ASSERT_TRUE(r.error);
    // Only a substring is required, so the message may carry more detail around the problem it
    // names.
    EXPECT_NE(r.error->find(c.problem), std::string::npos) << *r.error;
  }
}

// The window follows the game's clock through the game's retrace waits
// alone: it must move exactly as the headless host's clock does under the
// same waits and pauses, also when the game falls behind its own pace.
TEST(GameClock, FollowsTheRetraceWaitsAsTheHeadlessHostDoes) {
  // The headless host is installed so that its Ticks can be compared after every step with a
  // GameClock fed the same waits and pauses.
  ResetVgaDevice();
  HeadlessHost headless(KeyScript{}, std::nullopt);
  SetHost(&headless);
  GameClock alongside;
  // A frame: two waits; now and then a third, a pause, a long frame.
  const char* pattern = "ww.ww.www.wwp.w.wwwww.wp.ww.";
  for (int round = 0; round < 20; ++round)
    for (const char* c = pattern; *c; ++c) {
      if (*c == 'w') {
        WaitRetrace();
        alongside.RetraceServed();
      } else if (*c == 'p') {
        // Pauses grow with the round: 0, 7, 14 … 133 ticks. Round 0 therefore also covers a pause
        // of zero.
        Pause(7 * round);
        alongside.Pause(7 * round);
      }
      // This is checked after every character, dots included, so a drift is reported at the step
      // that caused it.
      ASSERT_EQ(alongside.Ticks(), headless.Ticks()) << "round " << round << " at " << (c - pattern);
    }
  SetHost(nullptr);
}

TEST(ScratchGameDir, HoldsTheRecordedSaveFileAndRefusesADifferentDataFile) {
  testing::TempGameDir data;
  data.Write("sini.txt", "sine");
  data.Write("screen00.pcx", "hill");
  data.Write("topten.ski", "the user's own");
  // The header is taken from the data folder as it stands. Its topten is then replaced so that the
  // scratch copy can be told apart from the user's file.
  ReplayHeader h = SessionStart(data.Path(), 1, std::nullopt);
  h.topten = "recorded";
  fs::path made;
  {
    // Leaving this block destroys the scratch directory. That must remove its folder and leave the
    // user's own topten.ski untouched.
    ScratchGameDir scratch;
    ASSERT_EQ(scratch.Make(h, data.Path()), std::nullopt);
    made = scratch.Path();
    EXPECT_EQ(testing::ReadFile(made / "topten.ski"), "recorded");
    EXPECT_EQ(testing::ReadFile(made / "screen00.pcx"), "hill");
    EXPECT_FALSE(fs::exists(made / "screen01.pcx"));  // missing when recorded
  }
  EXPECT_FALSE(fs::exists(made));
  EXPECT_EQ(testing::ReadFile(data.Path() / "topten.ski"), "the user's own");

  // A data file changed after the header was taken makes Make refuse, naming that file.
  data.Write("screen00.pcx", "another hill");
  ScratchGameDir scratch;
  const auto problem = scratch.Make(h, data.Path());
  ASSERT_TRUE(problem);
  EXPECT_NE(problem->find("screen00.pcx differs"), std::string::npos) << *problem;
  // A data file removed since the header was taken is refused too, with its name in the message.
  fs::remove(data.Path() / "sini.txt");
  const auto missing = ScratchGameDir().Make(h, data.Path());
  ASSERT_TRUE(missing);
  EXPECT_NE(missing->find("sini.txt"), std::string::npos) << *missing;
}

}  // namespace
}  // namespace hop
