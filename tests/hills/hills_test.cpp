// The fifteen hill pictures the game ships, loaded with the game's own
// loader: the rules the jump relies on, the jumps they allow (replayed from
// the stored key scripts with the game's jump code, no gusts, equal judges),
// whole jumps to the end of the out-run and what they leave of the picture,
// and the hill records of the shipped save file.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "../jump/scripted_jump.h"
#include "../test_support.h"
#include "hillmaker/hill_rules.h"
#include "hillmaker/whole_jump.h"
#include "shell/save_file.h"

namespace hop {
namespace {

namespace fs = std::filesystem;
using hillmaker::Flight;
using hillmaker::JumpLab;

const fs::path kData = fs::path(HOPLAUS_SOURCE_DIR) / "data";

std::string TwoDigits(int hill) {
  char s[8];
  std::snprintf(s, sizeof s, "%02d", hill);
  return s;
}

// A stored jump: the keys that pick the hill in free practice, and the
// jump's own.
struct StoredJump {
  std::string menu, jump;
};
StoredJump ReadJump(int hill, const std::string& which) {
  std::istringstream lines(
      testing::ReadFile(kData / "jumps" / ("hill" + TwoDigits(hill) + "-" + which + ".keys")));
  StoredJump j;
  std::getline(lines, j.menu);
  std::getline(lines, j.jump);
  return j;
}

class HillTest : public testing::GameTest, public ::testing::WithParamInterface<int> {
 protected:
  int Hill() const { return GetParam(); }
  double K() const { return kHillKPoints[static_cast<std::size_t>(Hill())]; }
};

std::string HillName(const ::testing::TestParamInfo<int>& info) { return "Hill" + TwoDigits(info.param); }

// Rules 1 to 5 of a hill picture: the file's layout, the in-run, the slope
// and its snow, the K-line on the snow, and sky wherever the jumper can be
// and under the jump screen's texts.
TEST_P(HillTest, PictureKeepsTheJumpsRules) {
  JumpLab lab(kData);
  const std::string bytes = testing::ReadFile(kData / PictureFileName(Hill()));
  const hillmaker::PictureReport report =
      hillmaker::CheckPicture(lab, Hill(), std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  for (const std::string& problem : report.problems) ADD_FAILURE() << problem;
}

// Without a key the jumper drops off the edge and lands on the snow well
// short of K; the stored good jump (the best take-off, the body lowered a
// few times and held) lands a clean telemark near K; the stored best jump
// lands clean on the snow beyond 1.05 K. Replayed as a player makes them
// (MakeJump, keys typed by the headless host), they measure the same.
TEST_P(HillTest, StoredJumpsReachTheirDistances) {
  JumpLab lab(kData);
  {
    lab.UseHill(Hill());
    const Flight none = lab.Fly({});
    EXPECT_TRUE(none.onSnow);
    EXPECT_LT(none.distance, 0.8 * K());

    struct Case {
      const char* which;
      double least, most;  // times K
    };
    for (const Case& c : {Case{"good", 0.9, 1.05}, Case{"best", 1.05, 10}}) {
      SCOPED_TRACE(c.which);
      const StoredJump stored = ReadJump(Hill(), c.which);
      EXPECT_EQ(stored.menu, hillmaker::PracticeMenuKeys(Hill()));
      const Flight f = lab.Fly(hillmaker::PressesOf(stored.jump));
      EXPECT_TRUE(f.onSnow);
      EXPECT_TRUE(f.clean);
      EXPECT_GE(f.distance, c.least * K());
      EXPECT_LE(f.distance, c.most * K());
      if (std::string(c.which) == "good") {
        EXPECT_TRUE(f.telemark);
      }
      const hillmaker::ReplayResult played = hillmaker::ReplayJump(kData, Hill(), stored.jump);
      EXPECT_EQ(played.distance, f.distance);
      EXPECT_EQ(played.fallen, !f.clean);
      EXPECT_EQ(played.telemark, f.telemark);
    }
  }
}

// Whole jumps as a player makes them, each through the flight and the whole
// out-run to "Paina jotain..." with nothing typed during the slide: falls
// (no landing key, after no take-off or the best one; the landing key just
// too late; a landing too flat where the slope allows one) and clean
// landings short and long. Then no scenery has been erased, the figure
// came below the surface only through snow, and a fallen figure lies at
// most 72 px below the snow.
TEST_P(HillTest, WholeJumpsLeaveTheScenery) {
  JumpLab lab(kData);
  lab.UseHill(Hill());
  const hillmaker::Screen picture = lab.Picture();
  const auto surface = hillmaker::SurfaceOf(picture, hillmaker::HillPlace(Hill()));
  const auto jumps = hillmaker::TestJumps(lab, hillmaker::PressesOf(ReadJump(Hill(), "good").jump),
                                          hillmaker::PressesOf(ReadJump(Hill(), "best").jump));
  for (const hillmaker::TestJump& t : jumps) {
    SCOPED_TRACE(t.what + ": " + hillmaker::KeyScriptOf(t.presses));
    const hillmaker::WholeJump w = hillmaker::MakeWholeJump(kData, Hill(), t.presses);
    EXPECT_TRUE(w.reachedPrompt);
    EXPECT_EQ(w.fallen, t.fall);
    const hillmaker::Damage d = hillmaker::DamageOf(w, picture, surface);
    for (const std::string& problem : hillmaker::CheckWholeJump(w, d)) ADD_FAILURE() << problem;
    if (t.fall) {
      EXPECT_GE(d.figureBottom, 0) << "the fallen figure lies on the screen";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shipped, HillTest, ::testing::Range(0, 15), HillName);

// The fault the whole-jump checks are for: a hill whose snow is a thin crust
// over a body painted in other colours. The fallen jumper digs through the
// crust and the surface search runs down through the body to the bottom of
// the screen.
TEST(HillWholeJumpTest, CatchesAFallThroughAThinCrust) {
  testing::TempGameDir dir;
  for (const char* file : {"sini.txt", "topten.ski"}) fs::copy_file(kData / file, dir.Path() / file);
  constexpr int kHill = 0;
  hillmaker::Screen picture;
  {
    JumpLab lab(kData);
    lab.UseHill(kHill);
    picture = lab.Picture();
  }
  const hillmaker::HillPlace place(kHill);
  const auto surface = hillmaker::SurfaceOf(picture, place);
  constexpr std::uint8_t kBody = 20;
  for (int x = place.edgeX; x < hillmaker::kW; ++x)
    for (int y = surface[static_cast<std::size_t>(x)] + 10; y < hillmaker::kH; ++y)
      if (!hillmaker::kNameBoard.Contains(x, y))
        picture[static_cast<std::size_t>(y * hillmaker::kW + x)] = kBody;
  const std::vector<std::uint8_t> pcx = testing::EncodePcx(picture.data());
  dir.Write(PictureFileName(kHill), std::string(pcx.begin(), pcx.end()));

  const hillmaker::WholeJump w = hillmaker::MakeWholeJump(dir.Path(), kHill, {});
  ASSERT_TRUE(w.reachedPrompt);
  EXPECT_TRUE(w.fallen);
  const hillmaker::Damage d = hillmaker::DamageOf(w, picture, surface);
  EXPECT_GT(d.sceneryLost, 0);
  EXPECT_GT(d.dugThrough, 0);
  EXPECT_GT(d.figureBottom, hillmaker::kLowestFallRow);
  EXPECT_FALSE(hillmaker::CheckWholeJump(w, d).empty());
}

// The shipped hill records are invented jumps a player can beat: from K to
// 1.12 K, and no longer than the best jump found on the hill.
TEST(HillRecordsTest, LieBetweenKAndTheBestJump) {
  Game = GameData{};
  ParseSaveFile(testing::ReadFile(kData / "topten.ski"), "topten.ski");
  std::vector<Hill> records(HillTable.begin(), HillTable.end());
  JumpLab lab(kData);
  for (int hill = 0; hill < kHills; ++hill) {
    SCOPED_TRACE("hill " + std::to_string(hill));
    const Hill& h = records[static_cast<std::size_t>(hill)];
    lab.UseHill(hill);
    const int best = lab.Fly(hillmaker::PressesOf(ReadJump(hill, "best").jump)).distance;
    EXPECT_GE(h.RecordDistance, h.KPoint);
    EXPECT_LE(h.RecordDistance, 1.12 * h.KPoint);
    EXPECT_LE(h.RecordDistance, best);
    EXPECT_FALSE(h.RecordHolder.empty());
  }
}

// The stored scripts are whole games: run as they are, they pick the hill
// in free practice, make the jump and return to the main menu.
TEST(HillJumpScriptsTest, PlayInTheWholeGame) {
  testing::TempGameDir dir;
  for (const fs::directory_entry& e : fs::directory_iterator(kData))
    if (e.is_regular_file()) fs::copy_file(e.path(), dir.Path() / e.path().filename());
  constexpr int kHill = 14;
  const fs::path script = kData / "jumps" / ("hill" + TwoDigits(kHill) + "-best.keys");
  const fs::path trace = dir.Path() / "trace.jsonl";
  const std::string command = std::string("'") + HOPLAUS_BINARY + "' --headless --rng-constant 999 --dir '" +
                              dir.Path().string() + "' --keys-file '" + script.string() + "' --trace '" +
                              trace.string() + "' >/dev/null 2>&1";
  // The script ends at the main menu, waiting for the player: status 3.
  EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 3);
  const std::string events = testing::ReadFile(trace);

  JumpLab lab(kData);
  lab.UseHill(kHill);
  const Flight f = lab.Fly(hillmaker::PressesOf(ReadJump(kHill, "best").jump));
  EXPECT_NE(events.find("\"hill\":" + std::to_string(kHill) + ","), std::string::npos) << events;
  EXPECT_NE(events.find("\"distance\":" + std::to_string(f.distance) + ","), std::string::npos) << events;
  EXPECT_NE(events.find("\"fallen\":false"), std::string::npos) << events;
}

}  // namespace
}  // namespace hop
