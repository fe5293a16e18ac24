// Writing a file so that it is always the old one or the whole new one, and
// reading one whole. (The save file's tests hold the rules for links and
// for what a killed writer leaves behind.)
#include "core/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "test_support.h"

namespace hop {
namespace {

namespace fs = std::filesystem;

mode_t ModeOf(const fs::path& file) {
  struct stat st {};
  return ::lstat(file.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(WriteFileAtomically, ReplacesAFileWholeKeepingItsMode) {
  testing::TempDir dir;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  const struct {
    const char* what;
    mode_t oldMode;  // 0: no old file
    FileWriteRules rules;
    bool written;
  } cases[] = {
      {"a new file", 0, {}, true},
      {"the player's file", 0640, {}, true},
      {"a read-only file", 0444, {}, true},
      {"a read-only file that is to be kept", 0444, {.keepReadOnly = true}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = dir / "f";
    fs::remove(file);
    if (c.oldMode) {
      dir.Write("f", "old");
      ::chmod(file.c_str(), c.oldMode);
    }
    const auto problem = WriteFileAtomically(file, "new");
    const auto kept = WriteFileAtomically(file, "newer", c.rules);
    ASSERT_FALSE(problem) << problem->message;
    EXPECT_EQ(!kept, c.written) << (kept ? kept->message : "");
    EXPECT_EQ(testing::ReadFile(file), c.written ? "newer" : "new");
    EXPECT_EQ(ModeOf(file), c.oldMode ? c.oldMode : 0644 & ~mask);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), {}), 1);  // no temporary left
  }
}

TEST(WriteFileAtomically, SaysWhyItLeftTheOldFile) {
  testing::TempDir dir;
  fs::create_directory(dir / "folder");
  const auto refused = WriteFileAtomically(dir / "folder", "x");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->step, FileWriteProblem::Step::Refused);
  EXPECT_EQ(refused->message, "cannot replace " + (dir / "folder").string() + ": Is a directory");
  EXPECT_TRUE(fs::is_directory(dir / "folder"));

  const auto nowhere = WriteFileAtomically(dir / "missing" / "f", "x");
  ASSERT_TRUE(nowhere);
  EXPECT_EQ(nowhere->step, FileWriteProblem::Step::Create);
  EXPECT_EQ(nowhere->message, "cannot create a file in " + (dir / "missing").string() + ": No such file or directory");
}

TEST(ReadWholeFile, ReadsOnlyARegularFile) {
  testing::TempDir dir;
  dir.Write("f", std::string(100000, 'x'));
  fs::create_directory(dir / "folder");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  EXPECT_EQ(ReadWholeFile(dir / "f"), std::string(100000, 'x'));
  EXPECT_FALSE(ReadWholeFile(dir / "missing"));
  EXPECT_FALSE(ReadWholeFile(dir / "folder"));
  EXPECT_FALSE(ReadWholeFile(dir / "fifo"));  // and opening it does not wait for a writer
}

}  // namespace
}  // namespace hop
