// Whole-program runs of the built `hoplaus --headless` in a temporary game
// directory holding the game's data files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/cp437.h"
#include "shell/main_menu.h"
#include "test_support.h"

namespace hop {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;

std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, sep)) parts.push_back(part);
  return parts;
}

struct ProgramRun {
  int status = -1;
  std::string out, err;
  std::vector<std::vector<std::string>> index;  // index.tsv, split into fields
  std::string Snapshot(int number, const char* ext) const {
    char stem[16];
    std::snprintf(stem, sizeof stem, "%04d.", number);
    return ReadFile(dump / (stem + std::string(ext)));
  }
  fs::path dump;
};

class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(dir_ = root_ / "game");  // a case of a table starts afresh
    fs::create_directories(dir_);
    for (const auto& e : fs::directory_iterator(fs::path(HOPLAUS_SOURCE_DIR) / "data"))
      if (e.is_regular_file()) fs::copy_file(e.path(), dir_ / e.path().filename());
  }

  // Runs the game headless with the script (single-quoted: no ' inside).
  // `prefix` comes first in the shell command (a limit, say).
  ProgramRun Start(const std::string& keys, const std::string& extra = "", const std::string& prefix = "") {
    ProgramRun r;
    r.dump = root_ / ("dump" + std::to_string(++runs_));
    const std::string command = prefix + "'" + HOPLAUS_BINARY + "' --headless --seed 7 --dir '" +
                                dir_.string() + "' --dump-dir '" + r.dump.string() + "' --keys '" + keys +
                                "' " + extra + " >'" + (root_ / "out").string() + "' 2>'" +
                                (root_ / "err").string() + "'";
    const int raw = std::system(command.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = ReadFile(root_ / "out");
    r.err = ReadFile(root_ / "err");
    for (const std::string& line : Split(ReadFile(r.dump / "index.tsv"), '\n'))
      r.index.push_back(Split(line, '\t'));
    return r;
  }

  testing::TempDir temp_;
  fs::path root_ = temp_.Path(), dir_;
  int runs_ = 0;
};

// Every line: number from 0001, kind, retrace (not going back), column, row, reason; the last one exit.
void ExpectWellFormedIndex(const ProgramRun& r) {
  ASSERT_FALSE(r.index.empty());
  long lastRetrace = 0;
  for (std::size_t i = 0; i < r.index.size(); ++i) {
    const auto& f = r.index[i];
    ASSERT_EQ(f.size(), 6u) << "line " << i + 1;
    char number[32];
    std::snprintf(number, sizeof number, "%04d", static_cast<int>(i + 1));
    EXPECT_EQ(f[0], number);
    EXPECT_TRUE(f[1] == "text" || f[1] == "graphics") << f[1];
    const long retrace = std::stol(f[2]);
    EXPECT_GE(retrace, lastRetrace);
    lastRetrace = retrace;
    EXPECT_GE(std::stoi(f[3]), 1);
    EXPECT_LE(std::stoi(f[3]), 80);
    EXPECT_GE(std::stoi(f[4]), 1);
    EXPECT_LE(std::stoi(f[4]), 25);
    EXPECT_EQ(f[5], i + 1 == r.index.size() ? "exit" : "key");
    EXPECT_EQ(r.Snapshot(static_cast<int>(i + 1), "txt").size() >= 25 * 81, true);
    EXPECT_TRUE(fs::exists(r.dump / (std::string(number) + ".png")));
  }
}

TEST_F(Program, ChoiceFiveSavesAndSaysFarewellOnABlackScreen) {
  const std::string before = ReadFile(dir_ / "topten.ski");
  const ProgramRun r = Start("5<Enter>");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadFile(dir_ / "topten.ski"), before);
  ExpectWellFormedIndex(r);
  const auto lines = Split(r.Snapshot(static_cast<int>(r.index.size()), "txt"), '\n');
  ASSERT_EQ(lines.size(), 25u);
  bool known = false;
  for (const Words& line : kFarewellLines) {
    const std::string_view farewell = line.fi;
    std::string expected = Cp437ToUtf8(farewell);
    expected.resize(80 + (expected.size() - farewell.size()), ' ');
    known = known || lines[0] == expected;
  }
  EXPECT_TRUE(known) << lines[0];
  for (std::size_t row = 1; row < 25; ++row) EXPECT_EQ(lines[row], std::string(80, ' ')) << row;
  std::string black;
  for (int i = 0; i < 80; ++i) black += "07";
  for (const std::string& attr : Split(r.Snapshot(static_cast<int>(r.index.size()), "attr"), '\n'))
    EXPECT_EQ(attr, black);
  // The terminal keeps the farewell line.
  std::string trimmed = lines[0].substr(0, lines[0].find_last_not_of(' ') + 1);
  EXPECT_EQ(r.out, trimmed + "\n");
}

TEST_F(Program, LinesThatChooseNothingLeaveTheMenuAsItWas) {
  for (const char* keys : {"<Enter>", "x<Enter>", "0<Enter>", "6<Enter>", "-1<Enter>", "2 <Enter>"}) {
    SCOPED_TRACE(keys);
    const ProgramRun r = Start(keys);
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "input exhausted\n");
    ExpectWellFormedIndex(r);
    // The first snapshot is the menu; the last blocking one (before the exit) is the menu drawn again.
    const int last = static_cast<int>(r.index.size()) - 1;
    ASSERT_GE(last, 2);
    EXPECT_EQ(r.Snapshot(1, "txt"), r.Snapshot(last, "txt"));
    EXPECT_EQ(r.Snapshot(1, "attr"), r.Snapshot(last, "attr"));
    EXPECT_EQ(r.index[0][3] + "," + r.index[0][4], r.index[last - 1][3] + "," + r.index[last - 1][4]);
    EXPECT_NE(r.Snapshot(1, "txt").find("Valintasi:"), std::string::npos);
  }
}

// A data file that is missing, or is not a file at all, ends in its own
// message with status 0; nothing blocks or reads without end.
TEST_F(Program, StartUpFailuresShowTheirMessages) {
  const struct {
    const char* file;
    std::vector<std::string> lines;  // the final screen's first lines (trailing blanks trimmed)
  } files[] = {
      {"topten.ski", {"Error #92A"}},
      {"sini.txt", {"", "Venaas...", "Error #324Y"}},
  };
  const struct {
    const char* what;
    std::function<void(const fs::path&)> make;
  } kinds[] = {
      {"missing", [](const fs::path&) {}},
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }},
      {"a FIFO", [](const fs::path& p) { ::mkfifo(p.c_str(), 0644); }},
      {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
  };
  for (const auto& c : files) {
    for (const auto& kind : kinds) {
      SCOPED_TRACE(std::string(c.file) + " " + kind.what);
      SetUp();
      fs::remove(dir_ / c.file);
      kind.make(dir_ / c.file);
      const ProgramRun r = Start("5<Enter>");
      EXPECT_EQ(r.status, 0);
      ASSERT_EQ(r.index.size(), 1u);
      EXPECT_EQ(r.index[0][5], "exit");
      const auto lines = Split(r.Snapshot(1, "txt"), '\n');
      for (std::size_t i = 0; i < c.lines.size(); ++i)
        EXPECT_EQ(lines[i].substr(0, c.lines[i].size()), c.lines[i]) << i;
      EXPECT_NE(r.out.find(c.lines.back()), std::string::npos) << r.out;
    }
  }
}

TEST_F(Program, AWordInANumberLineIsRunTimeError106) {
  std::string save = ReadFile(dir_ / "topten.ski");
  save.replace(save.find('\n') + 1, save.find('\n', save.find('\n') + 1) - save.find('\n'), "kolme\r\n");
  std::ofstream(dir_ / "topten.ski", std::ios::binary) << save;
  const ProgramRun r = Start("5<Enter>");
  EXPECT_EQ(r.status, 106) << r.out;
  EXPECT_NE(r.out.find("Run-time error 106"), std::string::npos) << r.out;
}

// A save that cannot be made is a run-time error, and the old file stays.
// (Tests may run as root, where permissions do not stop a write: a
// read-only file is refused by its mode, and a limit on file sizes makes
// writing fail for real.)
TEST_F(Program, ASaveThatCannotBeMadeIsARunTimeErrorAndKeepsTheOldFile) {
  const struct {
    const char* what;
    mode_t mode;
    const char* prefix;
    int status;
    const char* message;
  } cases[] = {
      {"a read-only file", 0444, "", 5, "Run-time error 5: will not replace the read-only file"},
      // 512 bytes: less than the save file, more than the screen left behind.
      {"a full disk", 0644, "trap '' XFSZ; ulimit -f 1; ", 101, "Run-time error 101: cannot write"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    const std::string before = ReadFile(dir_ / "topten.ski");
    const auto files = std::distance(fs::directory_iterator(dir_), fs::directory_iterator());
    ::chmod((dir_ / "topten.ski").c_str(), c.mode);
    const ProgramRun r = Start("4<Enter>1<Enter><Enter>5<Enter>", "", c.prefix);
    EXPECT_EQ(r.status, c.status) << r.out;
    EXPECT_EQ(ReadFile(dir_ / "topten.ski"), before);
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), files) << "files left beside";
    // Snapshots that cannot be written are reported once, in one line.
    if (c.status == 101) {
      EXPECT_EQ(r.err, "hoplaus: cannot write the snapshots in " + r.dump.string() + "\n");
    }
  }
}

TEST_F(Program, BadCommandLinesExitWith2BeforeTheGameStarts) {
  for (const char* extra : {"--bogus", "--seed", "--rng-constant x"}) {
    SCOPED_TRACE(extra);
    const ProgramRun r = Start("5<Enter>", extra);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_TRUE(r.out.empty());
    EXPECT_FALSE(fs::exists(r.dump));
  }
  const ProgramRun r = Start("5<Entr>");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("\"<Entr>\" at character 1"), std::string::npos) << r.err;
}

TEST_F(Program, TheUserGameDirectoryIsSetUpOnTheFirstRun) {
  const fs::path xdg = root_ / "xdg";
  const std::string command = "XDG_DATA_HOME='" + xdg.string() + "' '" + HOPLAUS_BINARY +
                              "' --headless --keys '5<Enter>' >/dev/null 2>&1";
  const int raw = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0);
  EXPECT_EQ(ReadFile(xdg / "pemmari-hoplaus" / "topten.ski"), ReadFile(dir_ / "topten.ski"));
  EXPECT_TRUE(fs::exists(xdg / "pemmari-hoplaus" / "sini.txt"));
}

// A trace that cannot be opened stops the run before it starts; one whose
// writes fail later is reported at the end, and the run does not end well.
TEST_F(Program, ATraceThatCannotBeWrittenSaysSo) {
  ProgramRun r = Start("5<Enter>", "--trace '" + root_.string() + "'");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "hoplaus: cannot open the trace file " + root_.string() + "\n");
  r = Start("5<Enter>", "--trace /dev/full");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "hoplaus: the trace file could not be written whole\n");
}

TEST_F(Program, TheTraceEndsWithTheExitEvent) {
  const ProgramRun r = Start("5<Enter>", "--trace '" + (root_ / "t.json").string() + "'");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(ReadFile(root_ / "t.json"), "{\"event\":\"exit\",\"status\":0}\n");
}

}  // namespace
}  // namespace hop
