// The coach: what it says of a jump matches what the game's model does with
// the same keys, its "would have been" is the jump the player gets with
// those keys, and watching changes nothing of the game.
#include "jump/coach.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "../test_support.h"
#include "app/key_script.h"
#include "core/random.h"
#include "game/cup_state.h"
#include "game/jump_state.h"
#include "hillmaker/jump_lab.h"
#include "host/headless/headless_host.h"
#include "jump/coach_words.h"
#include "jump/jump.h"
#include "pc/input_context.h"

namespace hop {
namespace {


namespace fs = std::filesystem;
const fs::path kData = fs::path(HOPLAUS_SOURCE_DIR) / "data";

// The jump's own line of a stored jump script (the second line).
std::string StoredJump(int hill, const std::string& which) {
  char name[32];
  std::snprintf(name, sizeof name, "hill%02d-%s.keys", hill, which.c_str());
  std::istringstream lines(testing::ReadFile(kData / "jumps" / name));
  std::string menu, jump;
  std::getline(lines, menu);
  std::getline(lines, jump);
  return jump;
}

// The keys the frame loop took, typed again to be taken in the same frames:
// one byte a key (the letters that act as the arrows), each a number of
// retraces after the one before, then Esc for the closing key.
std::string ScriptOf(const std::vector<FrameKey>& keys) {
  std::string script = "<Space>";
  int previous = 0;
  for (const FrameKey& k : keys) {
    if (k.key == 0) continue;  // the first byte of an arrow does nothing
    script += "<wait " + std::to_string(k.frame - previous) + ">" + static_cast<char>(k.key);
    previous = k.frame;
  }
  return script + "<Esc>";
}

struct RealJump {
  int distance = 0;
  bool fallen = false;
  // Body and slope together were enough to land (as the coach's copy of
  // the jump, which plays it to the same length and verdict, found).
  bool posture = false;
  std::optional<CoachReport> report;
  std::int64_t retrace = 0;  // the game's clock when the jump screen closed
};

// A free-practice jump with the game's jump driver, the keys typed by the
// headless host from `script`, the generator seeded with `seed`.
RealJump Play(int hill, const std::string& script, std::uint64_t seed, CoachMode coach = CoachMode::All) {
  KeyScriptParse parsed = ParseKeyScript(script);
  EXPECT_FALSE(parsed.error) << script;
  HeadlessHost host(std::move(parsed.script), std::nullopt);
  hillmaker::StartPractice(kData, host);
  SetRandomConstant(std::nullopt);
  SeedRandom(seed);
  HillIndex = static_cast<std::int16_t>(hill);
  SetCoachMode(coach);
  MakeJump(0);
  SetHost(nullptr);
  SetCoachMode(CoachMode::Off);
  const std::optional<CoachReport>& report = LastCoachReport();
  if (report) {
    EXPECT_EQ(report->played.distance, Jump.JumpDistance);
    EXPECT_EQ(report->played.fallen, Jump.Fallen);
  }
  return {Jump.JumpDistance, Jump.Fallen, report && report->played.posture, report, host.RetraceCount()};
}

class CoachTest : public testing::GameTest {
 protected:
  ~CoachTest() override {
    SetCoachMode(CoachMode::Off);
    SetLanguage(Language::Finnish);
  }
};

// Every hill's stored jumps with the take-off moved from six frames early to
// six late: the copy plays the jump exactly as it went, the take-off's frame
// moves with the key, the words call it early, good or late as the span
// says, and the jump with the take-off at the best frame is the one the
// coach promised.
TEST_F(CoachTest, TakeoffMovedOnEveryHill) {
  SetLanguage(Language::English);
  for (int hill = 0; hill < kHills; ++hill) {
    for (const char* which : {"good", "best"}) {
      const RealJump stored = Play(hill, StoredJump(hill, which), 1);
      const std::vector<FrameKey> keys = stored.report->keys;
      const int takeoff = *stored.report->played.takeoffFrame;
      // The stored jumps were found with the best take-off.
      EXPECT_EQ(stored.report->takeoffFrames, 0) << "hill " << hill << " " << which;
      for (int by = -6; by <= 6; ++by) {
        SCOPED_TRACE(::testing::Message() << "hill " << hill << " " << which << " take-off moved " << by);
        const std::uint64_t seed = static_cast<std::uint64_t>(hill * 100 + by + 50);
        const RealJump real = Play(hill, ScriptOf(WithTakeoffAt(keys, takeoff + by)), seed);
        ASSERT_TRUE(real.report);
        const CoachReport& r = *real.report;
        EXPECT_EQ(r.takeoffFrames, takeoff + by - r.span.best);
        EXPECT_LE(r.span.first, r.span.best);
        EXPECT_LE(r.span.best, r.span.last);

        const std::string words = CurrentCoachView().lines.at(0);
        const int off = takeoff + by - r.span.best;
        const bool early = off < r.span.first - r.span.best;
        const bool late = off > r.span.last - r.span.best;
        EXPECT_EQ(words.find("early") != std::string::npos, early) << words;
        EXPECT_EQ(words.find("late") != std::string::npos, late) << words;

        if (by % 3 == 0) {
          const RealJump best = Play(hill, ScriptOf(WithTakeoffAt(r.keys, r.span.best)), seed);
          EXPECT_EQ(best.distance, r.bestDistance);
          EXPECT_EQ(best.report->takeoffFrames, 0);
        }
      }
    }
  }
}

// The landing key at the last safe frame lands (the jump the coach names);
// a frame later it is too late or comes after the touch-down, and the
// jumper falls and is told so.
TEST_F(CoachTest, LastSafeLandingKey) {
  SetLanguage(Language::English);
  for (int hill = 0; hill < kHills; ++hill) {
    SCOPED_TRACE(::testing::Message() << "hill " << hill);
    const std::uint64_t seed = static_cast<std::uint64_t>(700 + hill);
    const RealJump played = Play(hill, StoredJump(hill, "good"), seed);
    const CoachReport r = *played.report;
    ASSERT_TRUE(r.safeLandingFrame && r.safeLandingDistance);
    if (played.posture) {
      EXPECT_GE(*r.landingFrames, *r.safeLandingFrames);
    }

    const std::uint8_t kind = r.played.telemark ? 't' : 'r';
    const RealJump safe = Play(hill, ScriptOf(WithLandingAt(r.keys, *r.safeLandingFrame, kind)), seed);
    EXPECT_TRUE(safe.posture);
    EXPECT_EQ(safe.distance, *r.safeLandingDistance);
    EXPECT_EQ(safe.report->landingFrames, r.safeLandingFrames);
    EXPECT_EQ(safe.report->safeLandingFrame, r.safeLandingFrame);

    // Long before the touch-down: it lands, short, and the coach names the
    // length of the last safe key.
    const RealJump early = Play(hill, ScriptOf(WithLandingAt(r.keys, *r.safeLandingFrame - 25, kind)), seed);
    EXPECT_TRUE(early.posture);
    EXPECT_LT(early.distance, safe.distance);
    EXPECT_NE(CurrentCoachView().lines.at(1).find("later gives up to " + std::to_string(safe.distance) + " m"),
              std::string::npos)
        << CurrentCoachView().lines[1];

    const RealJump tooLate = Play(hill, ScriptOf(WithLandingAt(r.keys, *r.safeLandingFrame + 1, kind)), seed);
    EXPECT_FALSE(tooLate.posture);
    EXPECT_TRUE(tooLate.fallen);
    const std::string words = CurrentCoachView().lines.at(1);
    EXPECT_TRUE(words.find("too late") != std::string::npos || words.find("No landing key") != std::string::npos)
        << words;
  }
}

// Watching a jump leaves the game exactly as it would be without the coach:
// the jump's state, the screen and its texts, the generator, the clock.
TEST_F(CoachTest, WatchingChangesNothing) {
  struct After {
    JumpState jump;
    std::array<std::uint8_t, kScreenWidth * kScreenHeight> screen;
    std::vector<Cell> texts;
    std::vector<int> draws;
    std::int16_t practiceBest;
    std::int64_t retrace;
  };
  const auto jumpWith = [](CoachMode coach) {
    const RealJump real = Play(3, StoredJump(3, "best"), 42, coach);
    After a{Jump, Vga().frameBuffer, {}, {}, PracticeBest, real.retrace};
    a.texts.assign(Console().graphicsCells.begin(), Console().graphicsCells.end());
    for (int i = 0; i < 8; ++i) a.draws.push_back(Random(1000));
    return a;
  };
  const After off = jumpWith(CoachMode::Off);
  const After on = jumpWith(CoachMode::All);
  for (const auto field : {&JumpState::PosX, &JumpState::PosY, &JumpState::SpeedFactor, &JumpState::RiseSpeed,
                           &JumpState::SinkFactor, &JumpState::BodyAngle, &JumpState::SlopeAngle})
    EXPECT_EQ(off.jump.*field, on.jump.*field);
  EXPECT_EQ(off.jump.JumpDistance, on.jump.JumpDistance);
  EXPECT_EQ(off.jump.StyleMarks, on.jump.StyleMarks);
  EXPECT_EQ(off.jump.Fallen, on.jump.Fallen);
  EXPECT_TRUE(off.screen == on.screen);
  EXPECT_TRUE(off.texts == on.texts);
  EXPECT_EQ(off.draws, on.draws);
  EXPECT_EQ(off.practiceBest, on.practiceBest);
  EXPECT_EQ(off.retrace, on.retrace);
  EXPECT_TRUE(LastCoachReport());
}

// The coach watches free practice and the trial round; the cup's scored
// rounds only when asked for every jump.
TEST_F(CoachTest, WhereItWatches) {
  struct Case {
    CoachMode mode;
    bool practice;
    std::int16_t round;
    bool watches;
  };
  for (const Case c : {Case{CoachMode::Off, true, 1, false}, Case{CoachMode::Practice, true, 3, true},
                       Case{CoachMode::Practice, false, -1, true}, Case{CoachMode::Practice, false, 1, false},
                       Case{CoachMode::All, false, 2, true}}) {
    SetCoachMode(c.mode);
    PracticeMode = c.practice;
    RoundNumber = c.round;
    EXPECT_EQ(CoachWatchesThisJump(), c.watches) << int(c.mode) << " " << c.practice << " " << c.round;
  }
}


// A whole season of four players, every jump watched: the snapshots of the
// screen are the season's without the coach, the trace is too once the
// coach's field is taken out, and the session's replay verifies without
// the coach.
TEST(CoachProgramTest, SeasonIsTheSameWithTheCoach) {
  std::string keys = "3<Enter>Aapo<Enter>Beata<Enter>Ceci<Enter>Dani<Enter><Enter>1<Enter>";
  for (int hill = 0; hill < kHills; ++hill) {
    const std::string j = StoredJump(hill, "good");
    keys += j + j + j + j + " " + j + j + j + j + "  ";
  }
  keys += "      5<Enter>";
  testing::TempDir root;
  const auto season = [&](const std::string& name, const std::string& extra) {
    const fs::path dir = root / name;
    fs::create_directories(dir / "game");
    testing::CopyGameData(dir / "game");
    const std::string command = std::string("'") + HOPLAUS_BINARY + "' --headless --seed 7 --dir '" +
                                (dir / "game").string() + "' --dump-dir '" + (dir / "dump").string() +
                                "' --trace '" + (dir / "trace.jsonl").string() + "' --keys '" + keys + "' " + extra +
                                " >/dev/null 2>&1";
    EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 0) << command;
    return dir;
  };
  const fs::path off = season("off", "");
  const fs::path on = season("on", "--coach=all --record '" + (root / "on.replay").string() + "'");

  std::vector<std::string> snapshots;
  for (const fs::directory_entry& e : fs::directory_iterator(off / "dump")) {
    snapshots.push_back(e.path().filename().string());
    EXPECT_EQ(testing::ReadFile(e.path()), testing::ReadFile(on / "dump" / e.path().filename()))
        << e.path().filename();
  }
  EXPECT_GT(snapshots.size(), 500u);

  const std::string traced = testing::ReadFile(on / "trace.jsonl");
  std::size_t watched = 0;
  for (std::size_t at = traced.find("\"coach\":{\"takeoff_frames\":"); at != std::string::npos;
       at = traced.find("\"coach\":{\"takeoff_frames\":", at + 1))
    ++watched;
  EXPECT_EQ(watched, 120u);
  EXPECT_EQ(std::regex_replace(traced, std::regex(",\"coach\":\\{[^}]*\\}"), ""),
            testing::ReadFile(off / "trace.jsonl"));

  const std::string verify = std::string("'") + HOPLAUS_BINARY + "' --verify '" + (root / "on.replay").string() +
                             "' >/dev/null 2>&1";
  EXPECT_EQ(WEXITSTATUS(std::system(verify.c_str())), 0);
}

}  // namespace
}  // namespace hop
