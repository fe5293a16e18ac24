// Whole cup seasons through the program, headless, with every hill drawn as
// the fixture hill: the trace, the snapshots and the save file it leaves.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../jump/jump_fixture.h"

namespace hop {
namespace {

// Retraces from the start key to the take-off (H) and from there to the
// telemark (t) that give a good clean jump with each hill's parameters on
// the fixture picture.
constexpr int kTakeoff[15] = {42, 78, 32, 40, 40, 32, 66, 48, 44, 84, 34, 48, 42, 40, 44};
constexpr int kTelemark[15] = {135, 120, 150, 140, 130, 150, 140, 145, 135, 165, 145, 135, 130, 140, 145};

std::string Jump(int hill) {
  return "<Enter><wait " + std::to_string(kTakeoff[hill]) + ">H<wait " + std::to_string(kTelemark[hill]) +
         ">t<Enter>";
}

// The top ten the runs start from: 200, 180, …, 20 points.
std::vector<std::string> StartingTopTen() {
  std::vector<std::string> lines;
  for (int e = 1; e <= 10; ++e) {
    lines.push_back("Vanha " + std::to_string(e));
    lines.push_back(std::to_string(e));
    lines.push_back(std::to_string(220 - 20 * e));
  }
  return lines;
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

class SeasonProgramTest : public testing::JumpTest {
 protected:
  void SetUp() override {
    WriteFixturePictures();
    std::filesystem::copy_file(std::filesystem::path(HOPLAUS_SOURCE_DIR) / "data" / "sini.txt",
                               dir_ / "sini.txt");
    // The starting top ten, the data's hill records and settings (lines 31 … 63).
    std::vector<std::string> data = Lines(std::filesystem::path(HOPLAUS_SOURCE_DIR) / "data" / "topten.ski");
    ASSERT_EQ(data.size(), 63u);
    saveFile_ = StartingTopTen();
    saveFile_.insert(saveFile_.end(), data.begin() + 30, data.end());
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

  static std::vector<std::string> Lines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
    return lines;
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

  std::vector<std::string> saveFile_;
  std::vector<Event> events_;
  std::vector<std::string> snapshots_;
};

TEST_F(SeasonProgramTest, AWholeSeasonEndsInTheMainMenuAfterFinalStandingsStatisticsAndTopTen) {
  std::string keys = "1<Enter>";
  for (int c = 1; c <= 15; ++c) keys += Jump(c - 1) + " " + Jump(c - 1) + "  ";
  // After the final standings: the statistics, the top ten (when the points
  // enter it; otherwise the blank is skipped by the menu's number), the exit.
  keys += "  5<Enter>";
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

  // The player's season: enough points to enter the top ten at entry e.
  const auto [points, place] = PlayerStanding(standings.back());
  ASSERT_GT(points, 20) << "the jumps no longer earn a place in the top ten";
  int expectedEntry = 1;  // in front of the first entry with fewer points
  while (220 - 20 * expectedEntry >= points) ++expectedEntry;

  const std::size_t final = Find("--- PEMMARICUPIN LOPPUTILANNE ---", 1);
  ASSERT_LT(final + 3, snapshots_.size());
  const auto stats = Text(final + 1);
  EXPECT_NE(stats[0].find("--- PEMMARICUP TILASTOT ---"), std::string::npos);
  EXPECT_TRUE(stats[18].starts_with("15. Metsämaa")) << stats[18];
  EXPECT_EQ(stats[19], std::string(80, '-'));
  EXPECT_TRUE(stats[20].starts_with("Yhteensä:         " + std::to_string(points) + "  " +
                                    std::to_string(place) + "."))
      << stats[20];

  const auto topTen = Text(final + 2);
  EXPECT_EQ(topTen[19].substr(19, 25), "             Hallelujah! ");
  const std::string row = "  " + std::to_string(expectedEntry) + ". Pekka Pemmari";
  EXPECT_EQ(topTen[expectedEntry + 7].substr(19, row.size()), row);
  EXPECT_EQ(Attributes(final + 2)[expectedEntry + 7].substr(2 * 21, 2), "3f");  // the new entry in white

  // Back in the main menu: the season's place and points, the new entry.
  const auto menu = Text(final + 3);
  const std::string achieved = "     " + std::to_string(place) + ". Pekka Pemmari";
  EXPECT_EQ(menu[19].substr(2, achieved.size()), achieved);
  EXPECT_EQ(menu[19].substr(27, std::to_string(points).size()), std::to_string(points));
  EXPECT_EQ(menu[expectedEntry + 12].substr(39, row.size()), row);

  const auto saved = Lines(dir_ / "topten.ski");
  ASSERT_EQ(saved.size(), 63u);
  EXPECT_EQ(saved[3 * expectedEntry - 3], "Pekka Pemmari");
  EXPECT_EQ(saved[3 * expectedEntry - 2], std::to_string(place));
  EXPECT_EQ(saved[3 * expectedEntry - 1], std::to_string(points));
  EXPECT_EQ(saved[27], expectedEntry == 10 ? "Pekka Pemmari" : "Vanha 9");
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

  // The main menu shows the standings after competition 3.
  const auto [points, place] = PlayerStanding(standings[2]);
  const std::size_t menu = Find("Edelliskauden saavutukset", 17, asked);
  ASSERT_LT(menu, snapshots_.size());
  const auto rows = Text(menu);
  const std::string achieved = "     " + std::to_string(points > 0 ? place : 50) + ". Pekka Pemmari";
  EXPECT_EQ(rows[19].substr(2, achieved.size()), achieved);
  EXPECT_EQ(rows[19].substr(27, std::to_string(points).size()), std::to_string(points));

  // The top ten as it was.
  const auto saved = Lines(dir_ / "topten.ski");
  ASSERT_EQ(saved.size(), 63u);
  EXPECT_EQ(std::vector<std::string>(saved.begin(), saved.begin() + 30), StartingTopTen());
}

}  // namespace
}  // namespace hop
