#include "shell/save_file.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>
#include <vector>

#include "core/files.h"
#include "test_support.h"

namespace hop {
namespace {

namespace fs = std::filesystem;

using testing::ReadFile;

class SaveFileTest : public testing::GameTest {
 protected:
  // The shipped file's 63 lines, with line n (1-based) replaced.
  static std::string ShippedWith(int n, const std::string& line) {
    std::string text = ReadFile(fs::path(HOPLAUS_SOURCE_DIR) / "data/topten.ski");
    std::size_t start = 0;
    for (int i = 1; i < n; ++i) start = text.find("\r\n", start) + 2;
    const std::size_t end = text.find("\r\n", start);
    return text.replace(start, end - start, line);
  }
  testing::TempGameDir tempDir_;
  const fs::path dir_ = tempDir_.Path();
};

TEST_F(SaveFileTest, TheShippedFileReadsBackByteForByte) {
  const std::string shipped = ReadFile(fs::path(HOPLAUS_SOURCE_DIR) / "data/topten.ski");
  ParseSaveFile(shipped, "topten.ski");
  EXPECT_EQ(SaveFileText(), shipped);
  EXPECT_EQ(TopTen[1].Points, 402);
  EXPECT_EQ(HillTable[14].RecordHolder, "Urho Ulappa");
  EXPECT_TRUE(Settings.Trail);
  EXPECT_FALSE(Settings.TrialRound);
}

TEST_F(SaveFileTest, WhatTheWriterWritesTheReaderGivesBack) {
  for (int i = 1; i <= 10; ++i)
    TopTen[i] = {"Nimi " + std::to_string(i), static_cast<std::uint8_t>(i * 25),
                 static_cast<std::int16_t>(-300 + 77 * i)};
  for (int h = 0; h < kHills; ++h) {
    HillTable[h].RecordHolder = std::string(15, static_cast<char>(0x80 + h));
    HillTable[h].RecordDistance = static_cast<std::int16_t>(h * 11 - 3);
  }
  Settings = {true, false, true};
  const std::string text = SaveFileText();
  const auto topTen = TopTen;
  const auto hills = HillTable;
  Game = GameData{};
  ParseSaveFile(text, "topten.ski");
  EXPECT_EQ(TopTen, topTen);
  for (int h = 0; h < kHills; ++h) {
    EXPECT_EQ(HillTable[h].RecordHolder, hills[h].RecordHolder);
    EXPECT_EQ(HillTable[h].RecordDistance, hills[h].RecordDistance);
  }
  EXPECT_TRUE(Settings.Trail);
  EXPECT_FALSE(Settings.EarlyTakeoffBeep);
  EXPECT_TRUE(Settings.TrialRound);
}

TEST_F(SaveFileTest, ReadingRules) {
  // A settings line other than 1 is off, and is written back as 0.
  ParseSaveFile(ShippedWith(61, "2"), "topten.ski");
  EXPECT_FALSE(Settings.Trail);
  EXPECT_EQ(SaveFileText(), ShippedWith(61, "0"));

  // A number line's first word counts; the rest of its line is skipped.
  ParseSaveFile(ShippedWith(3, "  25   more words"), "topten.ski");
  EXPECT_EQ(TopTen[1].Points, 25);
  EXPECT_EQ(TopTen[2].Name, "Huippu-Heikki");

  // A place keeps the low eight bits of its number.
  ParseSaveFile(ShippedWith(2, "300"), "topten.ski");
  EXPECT_EQ(TopTen[1].Place, 300 - 256);

  // A name keeps its first 255 bytes; the next line is the next field.
  ParseSaveFile(ShippedWith(1, std::string(300, 'n')), "topten.ski");
  EXPECT_EQ(TopTen[1].Name, std::string(255, 'n'));
  EXPECT_EQ(TopTen[1].Place, 1);
  EXPECT_EQ(TopTen[1].Points, 402);

  // Bare LF line ends (a file edited on Linux) read the same.
  std::string lf = ReadFile(fs::path(HOPLAUS_SOURCE_DIR) / "data/topten.ski");
  for (std::size_t p; (p = lf.find('\r')) != std::string::npos;) lf.erase(p, 1);
  Game = GameData{};
  ParseSaveFile(lf, "topten.ski");
  EXPECT_EQ(SaveFileText(), ReadFile(fs::path(HOPLAUS_SOURCE_DIR) / "data/topten.ski"));

  // A short file: missing texts are empty, missing numbers 0.
  ParseSaveFile("Only\r\n7\r\n", "topten.ski");
  EXPECT_EQ(TopTen[1].Name, "Only");
  EXPECT_EQ(TopTen[1].Place, 7);
  EXPECT_EQ(TopTen[1].Points, 0);
  EXPECT_EQ(HillTable[3].RecordHolder, "");
  EXPECT_FALSE(Settings.EarlyTakeoffBeep);
}

TEST_F(SaveFileTest, AWordInANumberLineIsRunTimeError106NamingTheLine) {
  for (const char* word : {"12a", "x", "--3", "99999"}) {
    SCOPED_TRACE(word);
    ResetConsoleDevice();
    EXPECT_EQ(ExitStatusOf([&] { ParseSaveFile(ShippedWith(32, word), "topten.ski"); }), 106);
    EXPECT_NE(Row(1).find("topten.ski, line 32"), std::string::npos) << Row(1);
  }
}

// Whatever stands where the file should be, reading it ends in the file's
// own message: one that cannot be read as a file is missing (status 0); a
// read that fails once the file is open is run-time error 100. Nothing
// blocks or reads without end.
TEST_F(SaveFileTest, WhatCannotBeReadEndsInTheFilesOwnMessage) {
  const struct {
    const char* what;
    std::function<void(const fs::path&)> make;
    int status;
    const char* message;
  } cases[] = {
      {"missing", [](const fs::path&) {}, 0, "Error #92A:"},
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }, 0, "Error #92A:"},
      {"a FIFO", [](const fs::path& p) { ::mkfifo(p.c_str(), 0644); }, 0, "Error #92A:"},
      {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, 0, "Error #92A:"},
      {"a read that fails", [](const fs::path& p) { fs::create_symlink("/proc/self/mem", p); }, 100,
       "Run-time error 100: cannot read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ResetConsoleDevice();
    fs::remove_all(dir_ / "topten.ski");
    c.make(dir_ / "topten.ski");
    EXPECT_EQ(ExitStatusOf(LoadSaveFile), c.status);
    EXPECT_EQ(Row(1).substr(0, std::string(c.message).size()), c.message) << Row(1);
  }
}

// The file's 63 lines take a few kilobytes: a huge file is read only so far.
TEST_F(SaveFileTest, OnlyTheStartOfAHugeFileIsRead) {
  tempDir_.Write("topten.ski", ReadFile(fs::path(HOPLAUS_SOURCE_DIR) / "data/topten.ski") +
                                   std::string(1024 * 1024, 'x'));
  EXPECT_EQ(ExitStatusOf(LoadSaveFile), -1);
  EXPECT_EQ(TopTen[1].Points, 402);
}

class SaveFileWriteTest : public SaveFileTest {
 protected:
  void SetUp() override {
    old_ = ReadFile(fs::path(HOPLAUS_SOURCE_DIR) / "data/topten.ski");
    tempDir_.Write("topten.ski", old_);
    TopTen[1].Points = 999;
  }
  void TearDown() override {
    if (!elsewhere_.empty()) fs::remove_all(elsewhere_);
  }
  // A folder outside the game directory.
  const fs::path& Elsewhere() {
    elsewhere_ = dir_.string() + "-elsewhere";
    fs::remove_all(elsewhere_);
    fs::create_directories(elsewhere_);
    return elsewhere_;
  }
  // The game directory's entries other than topten.ski.
  std::vector<std::string> Others() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().filename() != "topten.ski") names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string old_;
  fs::path elsewhere_;
};

TEST_F(SaveFileWriteTest, ASaveKeepsTheFilesPermissionsAndLeavesNothingBeside) {
  for (const mode_t mode : {0600, 0640, 0664, 0644}) {
    SCOPED_TRACE(mode);
    ::chmod((dir_ / "topten.ski").c_str(), mode);
    EXPECT_EQ(ExitStatusOf(WriteSaveFile), -1);
    EXPECT_EQ(ReadFile(dir_ / "topten.ski"), SaveFileText());
    struct stat st {};
    ASSERT_EQ(::lstat((dir_ / "topten.ski").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, mode);
    EXPECT_EQ(Others(), std::vector<std::string>{});
  }
}

TEST_F(SaveFileWriteTest, AReadOnlyFileIsNotReplaced) {
  ::chmod((dir_ / "topten.ski").c_str(), 0444);
  EXPECT_EQ(ExitStatusOf(WriteSaveFile), 5);
  EXPECT_EQ(ReadFile(dir_ / "topten.ski"), old_);
  EXPECT_NE(Row(1).find("Run-time error 5: will not replace the read-only file"), std::string::npos) << Row(1);
  EXPECT_EQ(Others(), std::vector<std::string>{});
}

// What a kill while saving left, or another user planted, under the names
// of the writer's temporary files, neither stops a save nor takes it over.
TEST_F(SaveFileWriteTest, LeftOrPlantedTemporariesNeitherStopNorCatchTheSave) {
  const fs::path victim = Elsewhere() / "victim";
  std::ofstream(victim) << "mine";
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  const std::string staleName = "topten.ski." + std::to_string(gone) + ".AbC123";
  const std::string liveName = "topten.ski." + std::to_string(::getppid()) + ".AbC123";
  tempDir_.Write(staleName, "half a save");
  tempDir_.Write(liveName, "another copy's save in the making");
  fs::create_symlink(victim, dir_ / "topten.ski.new");
  ::chmod((dir_ / "topten.ski").c_str(), 0600);

  EXPECT_EQ(ExitStatusOf(WriteSaveFile), -1) << Row(1);
  EXPECT_EQ(ReadFile(dir_ / "topten.ski"), SaveFileText());
  EXPECT_EQ(ReadFile(victim), "mine");
  // The dead copy's file and the old fixed name are gone; a living copy's stays.
  EXPECT_EQ(Others(), std::vector<std::string>{liveName});

  fs::create_directory(dir_ / "topten.ski.new");  // a folder is left alone, and in nobody's way
  TopTen[1].Points = 998;
  EXPECT_EQ(ExitStatusOf(WriteSaveFile), -1) << Row(1);
  EXPECT_EQ(ReadFile(dir_ / "topten.ski"), SaveFileText());
}

// A symbolic link is followed only where nobody else could have planted it.
TEST_F(SaveFileWriteTest, ALinkIsFollowedOnlyWhenNobodyElseCouldHavePlantedIt) {
  const bool root = ::geteuid() == 0;
  const struct {
    const char* what;
    mode_t folderMode;
    uid_t linkOwner;  // 0: the player's own
    bool followed;
  } cases[] = {
      {"the player's link in the player's folder", 0755, 0, true},
      {"in a folder others can write to", 0777, 0, false},
      {"in a sticky folder others can write to", 01777, 0, false},
      {"in a folder the group can write to", 0775, 0, false},
      {"another user's link", 0755, 4242, false},
  };
  const fs::path synced = Elsewhere();  // where the link leads
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.linkOwner && !root) continue;  // only root can give a link away
    ResetConsoleDevice();
    std::ofstream(synced / "topten.ski", std::ios::binary) << old_;
    ::chmod((synced / "topten.ski").c_str(), 0600);
    fs::remove(dir_ / "topten.ski");
    fs::create_symlink(synced / "topten.ski", dir_ / "topten.ski");
    if (c.linkOwner) {
      ASSERT_EQ(::lchown((dir_ / "topten.ski").c_str(), c.linkOwner, c.linkOwner), 0);
    }
    ::chmod(dir_.c_str(), c.folderMode);

    EXPECT_EQ(ExitStatusOf(WriteSaveFile), c.followed ? -1 : 5);
    ::chmod(dir_.c_str(), 0755);
    EXPECT_TRUE(fs::is_symlink(dir_ / "topten.ski"));
    EXPECT_EQ(ReadFile(synced / "topten.ski"), c.followed ? SaveFileText() : old_);
    if (c.followed) {
      EXPECT_EQ(fs::status(synced / "topten.ski").permissions(), fs::perms(0600));
    } else {
      EXPECT_NE(Row(1).find("Run-time error 5: will not follow the symbolic link"), std::string::npos) << Row(1);
    }
  }
}

// A process that does nothing but save, killed at random moments, hundreds
// of saves apart: the file is always one whole save, the old or the new.
TEST_F(SaveFileWriteTest, AKillInTheMiddleOfSavingLeavesOneWholeSave) {
  const std::string a = SaveFileText();
  TopTen[1].Points = 1000;
  const std::string b = SaveFileText();
  // The file starts as one of the two, however late the first saver runs.
  TopTen[1].Points = 999;
  ASSERT_EQ(ExitStatusOf(WriteSaveFile), -1);
  ASSERT_EQ(ReadFile(dir_ / "topten.ski"), a);
  std::mt19937 random(4321);
  int kills = 0;
  for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
       std::chrono::steady_clock::now() < until || kills < 20; ++kills) {
    const pid_t saver = ::fork();
    if (saver == 0) {
      for (int i = 0;; ++i) {
        TopTen[1].Points = i % 2 ? 999 : 1000;
        WriteSaveFile();
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
    ::kill(saver, SIGKILL);
    ::waitpid(saver, nullptr, 0);
    const std::string now = ReadFile(dir_ / "topten.ski");
    ASSERT_TRUE(now == a || now == b) << "after " << kills << " kills: " << now.size() << " bytes";
  }
  // What the kills left beside it goes with the next save.
  EXPECT_EQ(ExitStatusOf(WriteSaveFile), -1);
  EXPECT_EQ(Others(), std::vector<std::string>{});
}

}  // namespace
}  // namespace hop
