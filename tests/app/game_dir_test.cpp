// The set-up of an existing game folder: it brings the data files an
// earlier release shipped up to date and leaves everything else alone.
#include "app/game_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "core/sha256.h"

namespace hop {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void Write(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

class GameDirRefresh : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(root_);
    fs::create_directories(data_);
    fs::create_directories(game_);
  }
  void TearDown() override { fs::remove_all(root_); }
  const fs::path root_ = fs::temp_directory_path() / ("hoplaus-refresh-" + std::to_string(::getpid()));
  const fs::path data_ = root_ / "data";
  const fs::path game_ = root_ / "game";
};

TEST_F(GameDirRefresh, RefreshesOnlyFilesAnEarlierReleaseShipped) {
  // This release's data, and the digests of what the one before shipped
  // (listed for the save file too: it is never refreshed all the same).
  const std::string old = "last release's picture", oldSine = "last release's sines", oldSave = "1\r\n";
  for (const char* name : {"screen00.pcx", "screen01.pcx", "screen02.pcx", "screen03.pcx", "screen04.pcx"})
    Write(data_ / name, std::string("mended ") + name);
  Write(data_ / "sini.txt", "mended sines");
  Write(data_ / "topten.ski", "new save file");
  std::ostringstream list;
  list << "# shipped\n";
  for (const char* name : {"screen00.pcx", "screen01.pcx", "screen02.pcx", "screen03.pcx"})
    list << Sha256Hex(old) << "  " << name << "\n";
  list << Sha256Hex(oldSine) << "  sini.txt\n" << Sha256Hex(oldSave) << "  topten.ski\n";
  Write(data_ / "shipped-digests.txt", list.str());

  // The player's folder from the last release.
  Write(game_ / "screen00.pcx", old);              // as shipped: refreshed
  Write(game_ / "screen01.pcx", old + " edited");  // the player's own: kept
  // screen02.pcx deleted by the player: stays missing
  Write(root_ / "elsewhere.pcx", old);
  fs::create_symlink(root_ / "elsewhere.pcx", game_ / "screen03.pcx");  // a link: kept
  Write(game_ / "screen04.pcx", old);  // shipped as another hill's picture only: kept
  Write(game_ / "sini.txt", oldSine);
  Write(game_ / "topten.ski", oldSave);
  fs::permissions(game_ / "screen00.pcx",
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  ASSERT_FALSE(SetUpGameDirectory(game_, data_));
  EXPECT_EQ(Read(game_ / "screen00.pcx"), "mended screen00.pcx");
  EXPECT_EQ(fs::status(game_ / "screen00.pcx").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(Read(game_ / "sini.txt"), "mended sines");
  EXPECT_EQ(Read(game_ / "screen01.pcx"), old + " edited");
  EXPECT_FALSE(fs::exists(fs::symlink_status(game_ / "screen02.pcx")));
  EXPECT_TRUE(fs::is_symlink(game_ / "screen03.pcx"));
  EXPECT_EQ(Read(root_ / "elsewhere.pcx"), old);
  EXPECT_EQ(Read(game_ / "screen04.pcx"), old);
  EXPECT_EQ(Read(game_ / "topten.ski"), oldSave);
  // Nothing else appears in it.
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(game_)) ++entries;
  EXPECT_EQ(entries, 6);

  // A second run finds nothing more to do.
  ASSERT_FALSE(SetUpGameDirectory(game_, data_));
  EXPECT_EQ(Read(game_ / "screen00.pcx"), "mended screen00.pcx");
}

TEST_F(GameDirRefresh, LeavesAFileItCannotReplace) {
  const std::string old = "last release's picture";
  Write(data_ / "screen00.pcx", "mended");
  Write(data_ / "shipped-digests.txt", Sha256Hex(old) + "  screen00.pcx\n");
  Write(game_ / "screen00.pcx", old);
  fs::permissions(game_, fs::perms::owner_read | fs::perms::owner_exec);  // no new file can be made in it
  if (::access(game_.c_str(), W_OK) == 0) GTEST_SKIP() << "the folder stays writable (run as root)";
  const auto problem = SetUpGameDirectory(game_, data_);
  fs::permissions(game_, fs::perms::owner_all);
  ASSERT_TRUE(problem);
  EXPECT_NE(problem->find("screen00.pcx"), std::string::npos) << *problem;
  EXPECT_EQ(Read(game_ / "screen00.pcx"), old);
}

// A relative HOME or XDG_DATA_HOME counts as unset: the game folder is never
// put under whatever folder the game was started in.
TEST(UserGameDirectory, IsNeverRelative) {
  const char* home = std::getenv("HOME");
  const char* data = std::getenv("XDG_DATA_HOME");
  const std::string savedHome = home ? home : "", savedData = data ? data : "";
  struct Case {
    const char* home;
    const char* dataHome;
  };
  for (const Case c : {Case{"relative", nullptr}, Case{"relative", "also-relative"}, Case{"", "data"},
                       Case{"./", nullptr}}) {
    SCOPED_TRACE(std::string(c.home) + " " + (c.dataHome ? c.dataHome : "(unset)"));
    ::setenv("HOME", c.home, 1);
    if (c.dataHome) {
      ::setenv("XDG_DATA_HOME", c.dataHome, 1);
    } else {
      ::unsetenv("XDG_DATA_HOME");
    }
    EXPECT_TRUE(UserGameDirectory().value_or("/").is_absolute());
    EXPECT_TRUE(HomeFolder().value_or("/").is_absolute());
  }
  ::setenv("HOME", savedHome.c_str(), 1);
  if (data) {
    ::setenv("XDG_DATA_HOME", savedData.c_str(), 1);
  } else {
    ::unsetenv("XDG_DATA_HOME");
  }
}

// The list the game ships holds this release's own data files, so that the
// next one can mend them in the players' folders.
TEST(ShippedDigests, ListThisReleasesDataFiles) {
  const fs::path data = fs::path(HOPLAUS_SOURCE_DIR) / "data";
  const std::string list = Read(data / "shipped-digests.txt");
  std::vector<std::string> names{"sini.txt"};
  for (int hill = 0; hill < 15; ++hill)
    names.push_back((hill < 10 ? "screen0" : "screen") + std::to_string(hill) + ".pcx");
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    EXPECT_NE(list.find(Sha256Hex(Read(data / name)) + "  " + name), std::string::npos)
        << "run scripts/shipped-digests";
  }
}

}  // namespace
}  // namespace hop
