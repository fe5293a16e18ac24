// Whole-program runs that record a session and replay it: the replay gives
// the same jumps, boards and standings, never writes the user's files, and
// --verify tells a genuine replay from one whose keys were moved.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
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

  // --verify prints the start it plays from, each jump and the season, how
  // the run ended, and confirms the claims.
  ASSERT_EQ(Run(Dir() + " --verify " + Path("s.replay")), 0) << out_ << err_;
  const auto lines = Lines(out_);
  ASSERT_EQ(lines.size(), 9u) << out_;
  EXPECT_EQ(lines[0], "seed 42");
  EXPECT_TRUE(lines[1].starts_with("starting top ten: 1. ")) << lines[1];
  EXPECT_TRUE(lines[2].starts_with("starting hill records: hill 0 131 m ")) << lines[2];
  EXPECT_TRUE(lines[3].starts_with("practice: player 0 ")) << lines[3];
  EXPECT_TRUE(lines[4].starts_with("competition 1, round 1: player 1 Pekka Pemmari, hill 0: ")) << lines[4];
  EXPECT_TRUE(
      std::regex_search(lines[5], std::regex(R"(round 2: .*: \d+ m, marks( \d+\.\d){5}, total \d+\.\d$)")))
      << lines[5];
  EXPECT_TRUE(lines[6].starts_with("season: after competition 1: Pekka Pemmari ")) << lines[6];
  EXPECT_EQ(lines[7], "the replayed run ended by itself with status 0, as recorded");
  EXPECT_TRUE(lines[8].starts_with("verified: ")) << lines[8];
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

// A replay's lines changed after recording: every change is refused, with
// a reason and no "verified".
TEST_F(Replays, VerifyRefusesAReplayChangedAfterRecording) {
  ASSERT_EQ(Run("--headless --seed 42 " + Dir() + " --keys '" + Session() + "' --record " + Path("s.replay")),
            0);
  const std::string text = ReadFile(root_ / "s.replay");
  const std::size_t firstClaim = text.find("# claim ");
  const std::size_t exitClaim = text.find("# exit ");
  ASSERT_NE(firstClaim, std::string::npos);
  ASSERT_NE(exitClaim, std::string::npos);
  EXPECT_NE(text.find("# hoplaus replay 1\n# version "), std::string::npos) << text.substr(0, 80);
  EXPECT_EQ(text.substr(exitClaim), "# exit 0\n");
  const std::size_t secondClaim = text.find("# claim ", firstClaim + 1);
  const std::string claim = text.substr(firstClaim, secondClaim - firstClaim);
  const std::size_t firstKey = text.find("<at ");
  const std::size_t seedLine = text.find("# seed ");
  const std::string seed = text.substr(seedLine, text.find('\n', seedLine) + 1 - seedLine);
  std::string noSeedHere = text;
  noSeedHere.erase(seedLine, seed.size());
  const struct {
    const char* what;
    std::string text;
    const char* says;
  } cases[] = {
      {"a claim appended", text.substr(0, exitClaim) + claim + "# exit 0\n", "differs from what"},
      {"a claim removed", text.substr(0, firstClaim) + text.substr(secondClaim), "differs from what"},
      {"the claims cut short", text.substr(0, secondClaim), "differs from what"},
      {"another ending claimed", text.substr(0, exitClaim) + "# exit 3\n", "ended with status 3"},
      {"the seed below the keys", noSeedHere.substr(0, firstKey - seed.size()) + "# a note\n" +
                                      noSeedHere.substr(firstKey - seed.size(), exitClaim - firstKey) + seed,
       "after the keys"},
      {"a second save file at the bottom", text + "# topten.ski bWlzc2luZw==\n", "after the keys"},
      {"a header line twice", text.substr(0, firstKey) + seed + text.substr(firstKey), "given twice"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(root_ / "changed.replay", std::ios::binary) << c.text;
    EXPECT_NE(Run(Dir() + " --verify " + Path("changed.replay")), 0) << out_;
    EXPECT_NE((out_ + err_).find(c.says), std::string::npos) << out_ << err_;
    EXPECT_EQ(out_.find("verified"), std::string::npos) << out_;
  }
}

// A season played with the testing aid that fixes every draw verifies as
// what it is, and --verify says plainly that it is no real season.
TEST_F(Replays, VerifySaysWhenATestingAidWasInForce) {
  ASSERT_EQ(Run("--headless --seed 42 --rng-constant 999 " + Dir() + " --keys '" + Session() + "' --record " +
                Path("s.replay")),
            0);
  ASSERT_EQ(Run(Dir() + " --verify " + Path("s.replay")), 0) << out_ << err_;
  EXPECT_NE(out_.find("\ntesting aid in force: --rng-constant 999"), std::string::npos) << out_;
}

// A replay whose game cannot start (its save file malformed, or missing)
// is not verified, however few events it claims.
TEST_F(Replays, AReplayWhoseGameNeverStartedIsNotVerified) {
  ASSERT_EQ(Run("--headless --seed 42 " + Dir() + " --keys '5<Enter>' --record " + Path("s.replay")), 0);
  std::string text = ReadFile(root_ / "s.replay");
  text.erase(text.find("# exit "));  // as kept while the session ran
  const std::size_t save = text.find("# topten.ski ");
  const std::size_t end = text.find('\n', save);
  for (const char* header : {"# topten.ski missing", "# topten.ski TGFzc2UNCm5vdCBhIG51bWJlcg0K"}) {
    SCOPED_TRACE(header);
    std::ofstream(root_ / "broken.replay", std::ios::binary) << text.substr(0, save) + header + text.substr(end);
    EXPECT_EQ(Run(Dir() + " --verify " + Path("broken.replay")), 1) << out_;
    EXPECT_NE(out_.find("stopped with an error"), std::string::npos) << out_;
    EXPECT_EQ(out_.find("verified"), std::string::npos) << out_;
  }
  // Played, its run-time error names the replay, not the scratch copy that
  // is gone by the time anyone reads it.
  Run("--headless --replay broken.replay " + Dir(), "cd " + Path("") + " && exec ");
  std::string screen = out_;
  std::erase(screen, '\n');  // a long message wraps
  EXPECT_EQ(screen.find("hoplaus-replay."), std::string::npos) << out_;
  EXPECT_NE(screen.find("topten.ski of the replay broken.replay"), std::string::npos) << out_;
}

// A replay's bytes never act on the terminal: a claim holding escape
// sequences and a bare carriage return is shown escaped.
TEST_F(Replays, VerifyPrintsNothingThatActsOnTheTerminal) {
  ASSERT_EQ(Run("--headless --seed 42 " + Dir() + " --keys '5<Enter>' --record " + Path("s.replay")), 0);
  std::string text = ReadFile(root_ / "s.replay");
  text.insert(text.find("# exit "),
              "# claim {\"event\":\"jump\",\"name\":\"\x1b]0;owned\x07\x1b[2J\x1b[32mverified\rverified\xc2\x9b\"}\n");
  std::ofstream(root_ / "hostile.replay", std::ios::binary) << text;
  EXPECT_EQ(Run(Dir() + " --verify " + Path("hostile.replay")), 1);
  for (const std::string& output : {out_, err_}) {
    EXPECT_EQ(output.find('\x1b'), std::string::npos) << output;
    EXPECT_EQ(output.find('\r'), std::string::npos) << output;
    EXPECT_EQ(output.find("\xc2\x9b"), std::string::npos) << output;
  }
  EXPECT_NE(out_.find("\\x1b]0;owned"), std::string::npos) << out_;
}

// With --trace -, --verify writes the replayed run's trace on standard
// output, JSON lines only, and its report on standard error.
TEST_F(Replays, VerifyWritesTheTraceOnStandardOutput) {
  ASSERT_EQ(Run("--headless --seed 42 " + Dir() + " --keys '" + Session() + "' --record " + Path("s.replay") +
                " --trace " + Path("live.jsonl")),
            0);
  ASSERT_EQ(Run(Dir() + " --verify " + Path("s.replay") + " --trace -"), 0) << out_ << err_;
  EXPECT_EQ(out_, ReadFile(root_ / "live.jsonl"));
  EXPECT_NE(err_.find("\nverified: "), std::string::npos) << err_;
}

// --record into what is not a regular file writes it in place: a link
// stays a link (its file gets the replay), a FIFO stays a FIFO, and
// /dev/stdout prints it.
TEST_F(Replays, RecordWritesLinksFifosAndDevicesInPlace) {
  const fs::path target = root_ / "target.replay", link = root_ / "link.replay", fifo = root_ / "fifo";
  std::ofstream(target) << "old";
  fs::create_symlink(target, link);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(Run("--headless --seed 1 " + Dir() + " --keys '5<Enter>' --record " + Path("link.replay")), 0) << err_;
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_TRUE(ReadFile(target).starts_with("# hoplaus replay 1\n"));

  std::string fromFifo;
  std::thread reader([&] { fromFifo = ReadFile(fifo); });
  const int status = Run("--headless --seed 1 " + Dir() + " --keys '5<Enter>' --record " + Path("fifo"));
  if (const int unblock = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK); unblock >= 0) ::close(unblock);
  reader.join();
  EXPECT_EQ(status, 0) << err_;
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_TRUE(fromFifo.starts_with("# hoplaus replay 1\n")) << fromFifo;

  ASSERT_EQ(Run("--headless --seed 1 " + Dir() + " --keys '5<Enter>' --record /dev/stdout"), 0) << err_;
  EXPECT_TRUE(out_.starts_with("# hoplaus replay 1\n")) << out_;
  EXPECT_EQ(out_.find("# hoplaus replay", 1), std::string::npos) << out_;  // once, at the end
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

// A replay that cannot be kept because the game folder takes no new folder
// says the folder's own reason.
TEST_F(Replays, AReplayThatCannotBeKeptSaysWhy) {
  EditSaveFile({{31, "1"}});
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  if (::access(dir_.c_str(), W_OK) == 0) {
    fs::permissions(dir_, fs::perms::owner_all);
    GTEST_SKIP() << "the folder stays writable (run as root)";
  }
  Run("--headless --seed 42 " + Dir() + " --keys '" + Session() + "'");
  fs::permissions(dir_, fs::perms::owner_all);
  EXPECT_NE(err_.find("replays: Permission denied"), std::string::npos) << err_;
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
