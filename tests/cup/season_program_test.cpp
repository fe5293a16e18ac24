// Whole cup seasons through the program, headless, on the game's own hills
// and save file: the trace, the snapshots and the save file it leaves.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/cp437.h"
#include "test_support.h"

namespace hop {
namespace {

const std::filesystem::path kData = std::filesystem::path(HOPLAUS_SOURCE_DIR) / "data";

std::vector<std::string> Lines(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// A good jump on each hill: the start key, the take-off, the flight keys,
// a telemark near K and the key that closes the jump screen (the second line
// of the hill's key script in data/jumps).
std::string Jump(int hill) {
  char name[32];
  std::snprintf(name, sizeof name, "hill%02d-good.keys", hill);
  const auto lines = Lines(kData / "jumps" / name);
  return lines.size() == 2 ? lines[1] : "missing " + std::string(name);
}

struct Event {
  std::string json;
  // The text after "key": up to the next comma or closing brace, or a whole [ … ].
  std::string Field(const std::string& key) const {
    const std::size_t at = json.find("\"" + key + "\":");
    if (at == std::string::npos) return "missing";
    const std::size_t from = at + key.size() + 3;
    if (json[from] == '[') return json.substr(from, json.find(']', from) - from + 1);
    return json.substr(from, json.find_first_of(",}", from) - from);
  }
  std::vector<int> Numbers(const std::string& key) const {
    std::vector<int> numbers;
    const std::string list = Field(key);
    for (std::size_t i = 1; i + 1 < list.size();) {
      std::size_t used = 0;
      numbers.push_back(std::stoi(list.substr(i), &used));
      i += used + 1;
    }
    return numbers;
  }
};

class SeasonProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const auto& file : std::filesystem::directory_iterator(kData))
      if (file.is_regular_file()) std::filesystem::copy_file(file.path(), dir_ / file.path().filename());
    saveFile_ = Lines(kData / "topten.ski");
    ASSERT_EQ(saveFile_.size(), 63u);
  }

  // Runs the program with `keys`; the trial round as given.
  int RunProgram(const std::string& keys, bool trialRound) {
    saveFile_[62] = trialRound ? "1" : "0";
    std::ofstream save(dir_ / "topten.ski", std::ios::binary);
    for (const auto& line : saveFile_) save << line << "\r\n";
    save.close();
    const std::string command = std::string("'") + HOPLAUS_BINARY +
                                "' --headless --rng-constant 999 --dir '" + dir_.string() + "' --dump-dir '" +
                                (dir_ / "dump").string() + "' --trace '" + (dir_ / "run.jsonl").string() +
                                "' --keys '" + keys + "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    if (!WIFEXITED(status)) return -1;
    for (const auto& line : Lines(dir_ / "run.jsonl")) events_.push_back({line});
    for (const auto& line : Lines(dir_ / "dump" / "index.tsv")) snapshots_.push_back(line.substr(0, 4));
    return WEXITSTATUS(status);
  }

  std::vector<Event> EventsOf(const std::string& name) const {
    std::vector<Event> found;
    for (const auto& e : events_)
      if (e.Field("event") == "\"" + name + "\"") found.push_back(e);
    return found;
  }
  // Snapshot k's text rows (UTF-8) and attribute rows.
  std::vector<std::string> Text(std::size_t k) const {
    return Lines(dir_ / "dump" / (snapshots_.at(k) + ".txt"));
  }
  std::vector<std::string> Attributes(std::size_t k) const {
    return Lines(dir_ / "dump" / (snapshots_.at(k) + ".attr"));
  }
  // The first snapshot from `from` on whose row `row` (1-based) holds `text`.
  std::size_t Find(const std::string& text, int row, std::size_t from = 0) const {
    for (std::size_t k = from; k < snapshots_.size(); ++k) {
      const auto rows = Text(k);
      if (rows.size() >= static_cast<std::size_t>(row) && rows[row - 1].find(text) != std::string::npos)
        return k;
    }
    return snapshots_.size();
  }
  // The player's points and place in a standings event (0 and 0 when not listed).
  static std::pair<int, int> PlayerStanding(const Event& standings) {
    const auto order = standings.Numbers("order"), points = standings.Numbers("points");
    const auto at = std::find(order.begin(), order.end(), 50);
    if (at == order.end()) return {0, 0};
    return {points[at - order.begin()], static_cast<int>(at - order.begin()) + 1};
  }

  testing::TempDir temp_;
  std::filesystem::path dir_ = temp_.Path();
  std::vector<std::string> saveFile_;
  std::vector<Event> events_;
  std::vector<std::string> snapshots_;
};

TEST_F(SeasonProgramTest, AWholeSeasonEndsInTheMainMenuAfterFinalStandingsStatisticsAndTopTen) {
  std::string keys = "1<Enter>";
  for (int c = 1; c <= 15; ++c) keys += Jump(c - 1) + " " + Jump(c - 1) + "  ";
  keys += "  5<Enter>";  // the statistics, the top ten, and the exit
  ASSERT_EQ(RunProgram(keys, false), 0);

  // 15 competitions of two rounds, each with its board, and the standings.
  const auto jumps = EventsOf("jump"), boards = EventsOf("results"), standings = EventsOf("standings");
  ASSERT_EQ(jumps.size(), 30u);
  ASSERT_EQ(boards.size(), 30u);
  ASSERT_EQ(standings.size(), 15u);
  for (int k = 0; k < 30; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(jumps[k].Field("competition") + "/" + jumps[k].Field("round"),
              std::to_string(k / 2 + 1) + "/" + std::to_string(k % 2 + 1));
    EXPECT_EQ(jumps[k].Field("fallen"), "false");
    EXPECT_EQ(boards[k].Field("competition"), jumps[k].Field("competition"));
  }
  EXPECT_EQ(events_.back().json, "{\"event\":\"exit\",\"status\":0}");

  // With every random number at its top the best computer jumper scores
  // 107.7 a round; the good jumps beat that on every hill, so the player
  // wins all 15 competitions: 450 points and the cup.
  for (int k = 1; k < 30; k += 2)
    EXPECT_EQ(boards[k].Numbers("order").at(0), 50) << "competition " << k / 2 + 1;
  EXPECT_EQ(PlayerStanding(standings.back()), std::make_pair(450, 1));

  const std::size_t final = Find("--- PEMMARICUPIN LOPPUTILANNE ---", 1);
  ASSERT_LT(final + 3, snapshots_.size());
  EXPECT_TRUE(Text(final)[2].starts_with(" 1. Pekka Pemmari    450"));
  EXPECT_EQ(Attributes(final)[2].substr(2, 2), "3f");  // the player in white on cyan

  // The statistics: a win (white) and the cup lead (blinking) in every row,
  // the leader's totals blinking.
  const auto stats = Text(final + 1);
  const auto statsColours = Attributes(final + 1);
  EXPECT_NE(stats[0].find("--- PEMMARICUP TILASTOT ---"), std::string::npos);
  for (int k = 1; k <= 15; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(stats[k + 3].substr(stats[k + 3].size() - 66, 11), "1.  30   1.");
    EXPECT_EQ(statsColours[k + 3].substr(2 * 14, 2), "2f");
    EXPECT_EQ(statsColours[k + 3].substr(2 * 23, 2), "af");
  }
  EXPECT_TRUE(stats[18].starts_with("15. Metsämaa")) << stats[18];
  EXPECT_EQ(stats[19], std::string(80, '-'));
  EXPECT_TRUE(stats[20].starts_with("Yhteensä:         450  1.")) << stats[20];
  EXPECT_EQ(statsColours[20].substr(2 * 18, 2), "af");

  // The top ten: the season goes first, in white, with its Hallelujah.
  const auto topTen = Text(final + 2);
  EXPECT_EQ(topTen[8].substr(19, 34), "  1. Pekka Pemmari      1      450");
  EXPECT_EQ(Attributes(final + 2)[8].substr(2 * 21, 2), "3f");
  EXPECT_EQ(topTen[9].substr(19, 5 + Cp437ToUtf8(saveFile_[0]).size()), "  2. " + Cp437ToUtf8(saveFile_[0]));
  EXPECT_EQ(Attributes(final + 2)[9].substr(2 * 21, 2), "3e");
  EXPECT_EQ(topTen[19].substr(19, 25), "             Hallelujah! ");
  EXPECT_EQ(Attributes(final + 2)[19].substr(2 * 32, 2), "bf");

  // Back in the main menu: the season's place and points, the new entry.
  const auto menu = Text(final + 3);
  EXPECT_EQ(menu[19].substr(2, 30), "     1. Pekka Pemmari    450  ");
  EXPECT_EQ(menu[13].substr(39, 18), "  1. Pekka Pemmari");

  // Saved at the exit: the season in front, the old list one place down.
  const auto saved = Lines(dir_ / "topten.ski");
  ASSERT_EQ(saved.size(), 63u);
  EXPECT_EQ(std::vector<std::string>(saved.begin(), saved.begin() + 3),
            (std::vector<std::string>{"Pekka Pemmari", "1", "450"}));
  EXPECT_EQ(std::vector<std::string>(saved.begin() + 3, saved.begin() + 30),
            std::vector<std::string>(saveFile_.begin(), saveFile_.begin() + 27));

  // The season in the top ten keeps its replay, which gives it again.
  std::vector<std::filesystem::path> kept;
  for (const auto& e : std::filesystem::directory_iterator(dir_ / "replays")) kept.push_back(e.path());
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_TRUE(kept[0].filename().string().starts_with("topten-")) << kept[0];
  const std::string verify = std::string("'") + HOPLAUS_BINARY + "' --dir '" + dir_.string() + "' --verify '" +
                             kept[0].string() + "' > '" + (dir_ / "verify.txt").string() + "' 2>&1";
  const int status = std::system(verify.c_str());
  const auto report = Lines(dir_ / "verify.txt");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The start (seed, the testing aid, top ten, hill records), 30 jumps,
  // the top ten, the season, how the run ended, the verdict.
  ASSERT_EQ(report.size(), 38u);
  EXPECT_TRUE(report[1].starts_with("testing aid in force: --rng-constant 999")) << report[1];
  EXPECT_TRUE(report[2].starts_with("starting top ten: 1. ")) << report[2];
  EXPECT_EQ(report[34], "top ten: Pekka Pemmari enters at 1 with 450 points");
  EXPECT_EQ(report[35], "season: after competition 15: Pekka Pemmari 1. with 450 points");
  EXPECT_EQ(report[36], "the replayed run ended by itself with status 0, as recorded");
  EXPECT_TRUE(report[37].starts_with("verified: ")) << report[37];
}

TEST_F(SeasonProgramTest, EscAndKAfterCompetitionThreeEndTheSeasonWithItsStandings) {
  std::string keys = "1<Enter>";
  for (int c = 1; c <= 3; ++c)
    keys += Jump(c - 1) + Jump(c - 1) + " " + Jump(c - 1) + " " + (c < 3 ? " " : "<Esc>");
  keys += "k<Enter>5<Enter>";
  ASSERT_EQ(RunProgram(keys, true), 0);

  // Three competitions with a trial round: three jumps each.
  const auto jumps = EventsOf("jump"), standings = EventsOf("standings");
  ASSERT_EQ(jumps.size(), 9u);
  EXPECT_EQ(jumps[0].Field("round") + jumps[0].Field("total"), "-1null");
  ASSERT_EQ(standings.size(), 3u);
  EXPECT_EQ(standings[2].Field("competition"), "3");

  // The question on the last row, white on cyan.
  const std::size_t asked = Find("Joko riitti PemmariCup? (k/e): ", 25);
  ASSERT_LT(asked, snapshots_.size());
  EXPECT_EQ(Attributes(asked)[24].substr(0, 2), "3f");

  // The main menu shows the standings after competition 3: three wins.
  EXPECT_EQ(PlayerStanding(standings[2]), std::make_pair(90, 1));
  const std::size_t menu = Find("Edelliskauden saavutukset", 17, asked);
  ASSERT_LT(menu, snapshots_.size());
  EXPECT_EQ(Text(menu)[19].substr(2, 30), "     1. Pekka Pemmari    90   ");

  // The top ten as it was.
  const auto saved = Lines(dir_ / "topten.ski");
  ASSERT_EQ(saved.size(), 63u);
  EXPECT_EQ(std::vector<std::string>(saved.begin(), saved.begin() + 30),
            std::vector<std::string>(saveFile_.begin(), saveFile_.begin() + 30));
}

}  // namespace
}  // namespace hop
