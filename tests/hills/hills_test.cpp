// The fifteen hill pictures the game ships, loaded with the game's own
// loader: the rules the jump relies on, the jumps they allow (replayed from
// the stored key scripts with the game's jump code, no gusts, equal judges),
// and the hill records of the shipped save file.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "../../tools/hillmaker/hill_rules.h"
#include "../test_support.h"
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

INSTANTIATE_TEST_SUITE_P(Shipped, HillTest, ::testing::Range(0, 15), HillName);

// The shipped hill records are invented jumps a player can beat: from K to
// 1.12 K, and no longer than the best jump found on the hill.
TEST(HillRecordsTest, LieBetweenKAndTheBestJump) {
  ResetGameData();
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
