// Whole-program runs that record a session and replay it: the replay gives
// the same jumps, boards and standings, never writes the user's files, and
// --verify tells a genuine replay from one whose keys were moved.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace hop {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The line of a stored jump's script that makes the jump.
std::string StoredJump(const char* name) {
  return Lines(ReadFile(fs::path(HOPLAUS_SOURCE_DIR) / "data" / "jumps" / name)).at(1);
}

// The trace events a replay reproduces.
std::vector<std::string> Claimed(const fs::path& trace) {
  std::vector<std::string> out;
  for (const std::string& line : Lines(ReadFile(trace)))
    for (const char* event : {"\"jump\"", "\"results\"", "\"standings\"", "\"topten\""})
      if (line.starts_with(std::string("{\"event\":") + event)) out.push_back(line);
  return out;
}

class Replays : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_ = root_ / "game");
    testing::CopyGameData(dir_);
  }

  // Runs the program with these arguments (after the shell's `prefix`);
  // returns its status.
  int Run(const std::string& args, const std::string& prefix = "") {
    const std::string command = prefix + "'" + HOPLAUS_BINARY + "' " + args + " >'" +
                                (root_ / "out").string() + "' 2>'" + (root_ / "err").string() + "'";
    const int raw = std::system(command.c_str());
    out_ = ReadFile(root_ / "out");
    err_ = ReadFile(root_ / "err");
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  std::string Path(const std::string& name) const { return "'" + (root_ / name).string() + "'"; }
  std::string Dir() const { return "--dir '" + dir_.string() + "'"; }

  // Practice on hill 4 (its gusts drawn from the seed), then a cup
  // competition of two rounds, its season ended on the standings.
  std::string Session() const {
    return "2<Enter><Down><Down><Down><Down><Space><Enter>" + StoredJump("hill04-best.keys") + " 1<Enter>" +
           StoredJump("hill00-good.keys") + " " + StoredJump("hill00-good.keys") +
           " <Esc>k<Enter>    5<Enter>";
  }

  // Changes lines of topten.ski (0-based, without their CR).
  void EditSaveFile(const std::vector<std::pair<std::size_t, std::string>>& edits) {
    std::vector<std::string> save = Lines(ReadFile(dir_ / "topten.ski"));
    for (const auto& [line, text] : edits) save.at(line) = text + "\r";
    std::ofstream out(dir_ / "topten.ski", std::ios::binary);
    for (const std::string& line : save) out << line << "\n";
  }
  std::vector<fs::path> Kept() const {
    std::vector<fs::path> kept;
    if (fs::exists(dir_ / "replays"))
      for (const auto& e : fs::directory_iterator(dir_ / "replays")) kept.push_back(e.path());
    std::sort(kept.begin(), kept.end());
    return kept;
  }

  testing::TempDir temp_;
  const fs::path root_ = temp_.Path();
  fs::path dir_;
  std::string out_, err_;
};

TEST_F(Replays, AReplayGivesTheSessionsJumpsBoardsAndStandingsAndWritesNothingOfTheUsers) {
  ASSERT_EQ(Run("--headless --seed 42 " + Dir() + " --keys '" + Session() + "' --record " + Path("s.replay") +
                " --trace " + Path("live.jsonl")),
            0)
      << err_;
  const auto live = Claimed(root_ / "live.jsonl");
  ASSERT_GE(live.size(), 6u);  // a practice jump, two cup jumps, two boards, the standings

  const std::string saved = ReadFile(dir_ / "topten.ski");
  const auto savedTime = fs::last_write_time(dir_ / "topten.ski");
  ASSERT_EQ(Run("--headless " + Dir() + " --replay " + Path("s.replay") + " --trace " + Path("again.jsonl")),
            0)
      << err_;
  EXPECT_EQ(Claimed(root_ / "again.jsonl"), live);
  EXPECT_EQ(ReadFile(dir_ / "topten.ski"), saved);
  EXPECT_EQ(fs::last_write_time(dir_ / "topten.ski"), savedTime);
  EXPECT_FALSE(fs::exists(dir_ / "replays"));

  // --verify prints each jump and the season, and confirms the claims.
  ASSERT_EQ(Run(Dir() + " --verify " + Path("s.replay")), 0) << out_ << err_;
  const auto lines = Lines(out_);
  ASSERT_EQ(lines.size(), 5u) << out_;
  EXPECT_TRUE(lines[0].starts_with("practice: player 0 ")) << lines[0];
  EXPECT_TRUE(lines[1].starts_with("competition 1, round 1: player 1 Pekka Pemmari, hill 0: ")) << lines[1];
  EXPECT_TRUE(
      std::regex_search(lines[2], std::regex(R"(round 2: .*: \d+ m, marks( \d+\.\d){5}, total \d+\.\d$)")))
      << lines[2];
  EXPECT_TRUE(lines[3].starts_with("season: after competition 1: Pekka Pemmari ")) << lines[3];
  EXPECT_TRUE(lines[4].starts_with("verified: ")) << lines[4];
  EXPECT_EQ(ReadFile(dir_ / "topten.ski"), saved);
}

TEST_F(Replays, AKeyMovedByOneFrameIsCaughtByVerify) {
  ASSERT_EQ(Run("--headless --seed 42 " + Dir() + " --keys '" + Session() + "' --record " + Path("s.replay")),
            0);
  std::string text = ReadFile(root_ / "s.replay");
  // The first cup jump's take-off one retrace later.
  std::smatch up;
  const std::string afterPractice = text.substr(text.find("<Up>") + 4);
  ASSERT_TRUE(std::regex_search(afterPractice, up, std::regex(R"(<at (\d+)><Up>)")));
  const std::string moved = "<at " + std::to_string(std::stol(up[1]) + 1) + "><Up>";
  text.replace(text.size() - afterPractice.size() + static_cast<std::size_t>(up.position(0)),
               static_cast<std::size_t>(up.length(0)), moved);
  std::ofstream(root_ / "moved.replay", std::ios::binary) << text;

  EXPECT_EQ(Run(Dir() + " --verify " + Path("moved.replay")), 1) << out_;
  EXPECT_NE(out_.find("differs from what the replay claims"), std::string::npos) << out_;
  EXPECT_EQ(out_.find("verified"), std::string::npos) << out_;
}

TEST_F(Replays, AReplayOnOtherDataIsRefusedNamingTheFile) {
  ASSERT_EQ(Run("--headless --seed 1 " + Dir() + " --keys '5<Enter>' --record " + Path("s.replay")), 0);
  std::ofstream(dir_ / "screen07.pcx", std::ios::binary | std::ios::app) << "x";
  EXPECT_EQ(Run("--headless " + Dir() + " --replay " + Path("s.replay")), 2);
  EXPECT_NE(err_.find("screen07.pcx differs"), std::string::npos) << err_;
  EXPECT_EQ(Run(Dir() + " --verify " + Path("s.replay")), 1);
  EXPECT_NE(err_.find("screen07.pcx differs"), std::string::npos) << err_;
  EXPECT_EQ(out_.find("verified"), std::string::npos);
}

// Replays recorded by an earlier build and kept with the tests, as players
// keep theirs: a change to the generator, the physics, the key timing or the
// format that broke every kept replay fails here. When a change must break
// them, the replay format's version moves with it.
TEST_F(Replays, KeptReplaysOfEarlierBuildsStillVerify) {
  const struct {
    const char* file;
    const char* shows;  // a line of the report
  } cases[] = {
      {"practice-hill04.replay", "practice: player 0 M\xc3\xa4kihypp\xc3\xa4\xc3\xa4j\xc3\xa4, hill 4: 129 m (fell)"},
      {"cup-hill-record.replay", "hill 0: 133 m, marks 20.0 20.0 20.0 20.0 19.5, total 137.4, a new hill record"},
      {"season-two-players.replay", "top ten: Beata enters at 8 with 246 points"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const fs::path replay = fs::path(HOPLAUS_SOURCE_DIR) / "tests" / "host" / "replays" / c.file;
    EXPECT_EQ(Run(Dir() + " --verify '" + replay.string() + "'"), 0) << out_ << err_;
    EXPECT_NE(out_.find(c.shows), std::string::npos) << out_;
    EXPECT_NE(out_.find("\nverified: "), std::string::npos) << out_;
  }
}

// A hill record set in the cup keeps the session's replay in replays/, and
// that replay verifies.
TEST_F(Replays, AHillRecordKeepsItsReplay) {
  EditSaveFile({{31, "100"}});  // hill 0's record: 100 m
  const std::string before = ReadFile(dir_ / "topten.ski");

  ASSERT_EQ(Run("--headless --seed 42 " + Dir() + " --keys '" + Session() + "'"), 0) << err_;
  const std::vector<fs::path> kept = Kept();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_TRUE(std::regex_match(kept[0].filename().string(),
                               std::regex(R"(record-hill00-\d{4}-\d\d-\d\d-\d{4}\.replay)")))
      << kept[0];
  const std::string replay = ReadFile(kept[0]);
  EXPECT_NE(replay.find("\"record\":true"), std::string::npos);
  EXPECT_NE(replay.find("<at"), std::string::npos);

  // Verified against the save file as it was before the session (the
  // record itself has been saved since).
  EXPECT_NE(ReadFile(dir_ / "topten.ski"), before);
  ASSERT_EQ(Run(Dir() + " --verify '" + kept[0].string() + "'"), 0) << out_ << err_;
  EXPECT_NE(out_.find("a new hill record"), std::string::npos) << out_;
}

// Both cup jumps on hill 0 beat its record (the second the first): each is
// a replay of its own, even within one minute.
TEST_F(Replays, TwoHillRecordsOnOneHillAreTwoFiles) {
  EditSaveFile({{31, "1"}});
  const std::string keys = "1<Enter>" + StoredJump("hill00-good.keys") + " " + StoredJump("hill00-best.keys") +
                           " <Esc>k<Enter>    5<Enter>";
  ASSERT_EQ(Run("--headless --seed 42 " + Dir() + " --keys '" + keys + "'"), 0) << err_;
  const std::vector<fs::path> kept = Kept();
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_NE(ReadFile(kept[0]), "");
  for (const fs::path& file : kept) {
    EXPECT_TRUE(file.filename().string().starts_with("record-hill00-")) << file;
    ASSERT_EQ(Run(Dir() + " --verify '" + file.string() + "'"), 0) << out_ << err_;
  }
}

// Under a file-size limit the replay of a top-ten season cannot be kept,
// and the trace cannot be written whole: both are said, and the season
// itself is saved, with nothing half written left behind.
TEST_F(Replays, AFileSizeLimitLosesNoSeason) {
  std::vector<std::pair<std::size_t, std::string>> noPoints;  // any season enters the top ten
  for (std::size_t entry = 0; entry < 10; ++entry) noPoints.emplace_back(entry * 3 + 2, "0");
  EditSaveFile(noPoints);
  const std::string before = ReadFile(dir_ / "topten.ski");
  ASSERT_LT(before.size(), 2048u);
  std::string season = "1<Enter>";
  for (int hill = 0; hill < 15; ++hill) {
    const std::string jump = StoredJump(("hill" + std::string(hill < 10 ? "0" : "") + std::to_string(hill) +
                                         "-good.keys").c_str());
    season += jump + " " + jump + "  ";
  }
  season += "   5<Enter>";  // the statistics, the top ten, the main menu
  EXPECT_EQ(Run("--headless --seed 42 " + Dir() + " --keys '" + season + "' --trace " + Path("trace.jsonl"),
                "ulimit -f 4; exec "),  // 2 KiB
            2)
      << err_;
  EXPECT_NE(err_.find("File too large"), std::string::npos) << err_;
  EXPECT_NE(err_.find("the trace file could not be written whole"), std::string::npos) << err_;
  EXPECT_NE(ReadFile(dir_ / "topten.ski"), before);
  EXPECT_NE(ReadFile(dir_ / "topten.ski").find("Pekka Pemmari"), std::string::npos);
  for (const fs::path& file : Kept()) EXPECT_FALSE(file.filename().string().starts_with(".")) << file;
}

}  // namespace
}  // namespace hop
