#include "app/data_location.h"

#include <gtest/gtest.h>

#include <fstream>

#include "test_support.h"

namespace hop {
namespace {

namespace fs = std::filesystem;

// An installed tree, a build tree and two XDG data folders; each case says
// which of them hold the data and which one the program must take.
TEST(DataLocation, TakesTheBuildsLinkThenTheInstalledPathThenXdgDataDirs) {
  const testing::TempGameDir scratch;
  const fs::path root = scratch.Path();
  const fs::path bin = root / "opt/game/bin", installed = root / "opt/game/share/games/pemmari-hoplaus";
  const fs::path beside = bin / "data", xdgA = root / "xdg-a", xdgB = root / "xdg-b";
  const std::string fromBin = "../share/games/pemmari-hoplaus";
  const std::string xdg = "relative/dir::" + xdgA.string() + ":" + xdgB.string();
  const struct {
    const char* what;
    std::vector<fs::path> holding;  // folders that get a topten.ski
    std::optional<fs::path> expected;
  } cases[] = {
      {"a build: its data link wins over an installed copy", {beside, installed, xdgA}, beside},
      {"installed: the path from its own folder", {installed, xdgA}, installed},
      {"moved or copied away: the first XDG data folder that has it", {xdgB}, xdgB / "pemmari-hoplaus"},
      {"a folder without topten.ski does not count", {}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(root / "opt");
    fs::remove_all(xdgA);
    fs::remove_all(xdgB);
    fs::create_directories(bin);
    fs::create_directories(xdgA / "pemmari-hoplaus");  // an empty one in every case
    for (fs::path dir : c.holding) {
      if (dir == xdgA || dir == xdgB) dir /= "pemmari-hoplaus";
      fs::create_directories(dir);
      std::ofstream(dir / "topten.ski") << "x\n";
    }
    EXPECT_EQ(FindGameData(bin, fromBin, xdg.c_str()), c.expected);
  }
}

}  // namespace
}  // namespace hop
