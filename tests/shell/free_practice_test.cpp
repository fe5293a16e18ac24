// Free practice: the hill selection screen and the jumps on the picked
// hills, on the fixture hill.
#include "shell/free_practice.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "../jump/jump_fixture.h"
#include "core/cp437.h"
#include "cup/competition.h"
#include "game/cup_state.h"
#include "game/helpers.h"
#include "game/jump_state.h"
#include "shell/screens.h"

namespace hop {
namespace {

using testing::GraphicsTextAt;

class FreePracticeTest : public testing::JumpTest {
 protected:
  FreePracticeTest() {
    WriteFixturePictures();
    SetRandomConstant(999);
  }
  void Arrow(std::uint8_t scan, int times = 1) {
    for (int i = 0; i < times; ++i) keys.Scan(scan);
  }
  // The text at screen (column, row) and the attribute of its first cell.
  static void ExpectText(int column, int row, std::string_view text, std::uint8_t attr) {
    SCOPED_TRACE(std::to_string(column) + "," + std::to_string(row));
    EXPECT_EQ(Row(row, column, column + static_cast<int>(text.size()) - 1), text);
    EXPECT_EQ(Attr(column, row), attr);
  }
};

TEST_F(FreePracticeTest, TheSelectionScreenMovesPicksAndDropsAndRedrawsAfterEveryKey) {
  Arrow(kScanDown, 2);
  keys.Key(' ');
  Arrow(kScanEnd);
  Arrow(kScanDown);  // already on the last hill
  keys.Key('+');
  Arrow(kScanUp);
  Arrow(kScanHome);
  Arrow(kScanUp);          // already on the first hill
  keys.Key(' ').Key(' ');  // picked and dropped again
  keys.Key('x');           // nothing
  keys.Key(kKeyEnter);
  int column = 0, row = 0;
  keys.onBlock = [&] {
    column = ScreenCursorColumn();
    row = ScreenCursorRow();
  };
  ResetTextScreen();
  SetUpCompetition();
  const std::uint8_t closingKey = SelectPracticeHills();

  std::array<bool, kHills> picked{};
  picked[2] = picked[14] = true;
  EXPECT_EQ(PracticeSelection, picked);
  EXPECT_EQ(closingKey, kKeyEnter);
  EXPECT_EQ(std::pair(column, row), std::pair(33, 8));  // on the "1" of the first hill
  EXPECT_EQ(Attr(1, 1) >> 4, 3);                        // cyan all round
  ExpectText(17, 4, "               VAPAA HARJOITUS", 0x1F);
  ExpectText(17, 5, "              ^^^^^^^^^^^^^^^^^", 0x1F);
  ExpectText(17, 6, "   (Valitse välilyönnillä, ENTER kun valmis)"_cp, 0x1B);
  ExpectText(29, 8, "    1. Pemmariv.    ", 0x31);  // under the cursor
  ExpectText(29, 9, "    2. Niipperi    ", 0x1E);
  ExpectText(29, 10, "-=≡ 3. Lepsämä ≡=-"_cp, 0x1E);
  ExpectText(29, 22, "-=≡ 15. Metsämaa ≡=-"_cp, 0x1E);
  EXPECT_EQ(Console().left, 1);  // the whole screen again
  EXPECT_EQ(Console().right, kTextColumns);
}

TEST_F(FreePracticeTest, JumpsOnThePickedHillsPassAfterPassUntilEsc) {
  StartTrace();
  PracticeBest = 999;
  Arrow(kScanDown, 3);
  keys.Key(' ');
  Arrow(kScanDown, 5);
  keys.Key(' ').Key(kKeyEnter);
  // A whole jump on hill 3, a cancelled one on hill 8, and one on hill 3
  // closed with Esc.
  keys.Key(kKeyEnter).Key('H', 45).Key('t', 32).Key(kKeyEnter);
  keys.Key(kKeyEsc).Key(kKeyEnter);
  keys.Key(kKeyEsc).Key(kKeyEsc);
  // The labels at the two key waits of each jump.
  std::vector<std::string> labels;
  keys.onBlock = [&] {
    if (Vga().open) labels.push_back(GraphicsTextAt(1, 22, 10) + "|" + GraphicsTextAt(1, 23, 14));
  };
  FreePractice();

  const std::vector<std::string> trace = TraceLines();
  ASSERT_EQ(trace.size(), 3u);
  const int hills[] = {3, 8, 3};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NE(trace[i].find(R"("player":0,"jumper":51,"name":")" + Cp437ToUtf8(Roster[51]) + R"(","hill":)" +
                            std::to_string(hills[i]) + R"(,"competition":0,"round":)" +
                            std::to_string(i + 1) + R"(,"practice":true)"),
              std::string::npos)
        << trace[i];
  }
  const int best = std::max<int>(0, std::stoi(trace[0].substr(trace[0].find(R"("total":)") + 8)));
  ASSERT_EQ(labels.size(), 6u);
  const std::string expected[] = {"Kierros: 1|  Paras: .0", "Kierros: 2|  Paras: " + FormatTenths(best),
                                  "Kierros: 3|  Paras: " + FormatTenths(best)};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(labels[i].substr(0, expected[i / 2].size()), expected[i / 2]) << i;
  EXPECT_EQ(PracticeBest, best);
  EXPECT_TRUE(PracticeMode);
  EXPECT_TRUE(keys.ScriptUsedUp());
}

TEST_F(FreePracticeTest, LeavingTheSelectionScreenWithoutAPickOrWithEscMakesNoJump) {
  struct Case {
    const char* what;
    bool pickFirstHill;
    std::uint8_t key;
  };
  for (const Case& c :
       {Case{"Enter, nothing picked", false, kKeyEnter}, Case{"Esc, nothing picked", false, kKeyEsc},
        Case{"Esc, the first hill picked", true, kKeyEsc}}) {
    SCOPED_TRACE(c.what);
    PracticeSelection.fill(true);  // left from an earlier free practice
    PracticeBest = 500;
    RoundNumber = 7;
    keys.blockingWaits = 0;
    if (c.pickFirstHill) keys.Key(' ');
    keys.Key(c.key);
    FreePractice();
    EXPECT_EQ(keys.blockingWaits, c.pickFirstHill ? 2 : 1);
    EXPECT_EQ(PracticeSelection[0], c.pickFirstHill);
    EXPECT_EQ(RoundNumber, 0);
    EXPECT_EQ(PracticeBest, 0);
    EXPECT_EQ(CompetitionNumber, 0);
    EXPECT_TRUE(PracticeMode);
  }
}

// The whole program, headless, on the game's own hills: choice 2 of the main
// menu, hills 1 and 4 picked, the good jump the hill maker stored for each,
// then a jump on hill 1 cancelled at the start and closed with Esc, then the
// exit. With every random number 999 there are no gusts and every judge is 5
// tenths below the base, so the trace and the snapshots show exactly what
// the rules give.
TEST_F(FreePracticeTest, PlaysTheGameOwnHillsFromTheMainMenuWithTraceAndSnapshots) {
  namespace fs = std::filesystem;
  const fs::path data = fs::path(HOPLAUS_SOURCE_DIR) / "data";
  for (const auto& entry : fs::directory_iterator(data))
    if (entry.is_regular_file())
      fs::copy_file(entry.path(), dir / entry.path().filename(), fs::copy_options::overwrite_existing);
  // The second line of a stored jump is the jump itself; its Esc closes the
  // jump screen, here Enter goes on to the next hill.
  auto jump = [&](const char* file) {
    std::ifstream in(data / "jumps" / file);
    std::string line;
    std::getline(in, line);
    std::getline(in, line);
    EXPECT_TRUE(line.ends_with("<Esc>")) << file;
    return line.substr(0, line.size() - 5) + "<Enter>";
  };
  const std::string keys = "2<Enter><Space><Down><Down><Down><Space><Enter>" + jump("hill00-good.keys") +
                           jump("hill03-good.keys") + "<Esc><Esc>5<Enter>";
  const fs::path dump = dir / "dump", trace = dir / "run.jsonl";
  const std::string command = std::string("'") + HOPLAUS_BINARY + "' --headless --rng-constant 999 --dir '" +
                              dir.Path().string() + "' --dump-dir '" + dump.string() + "' --trace '" +
                              trace.string() + "' --keys '" + keys + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);

  std::vector<std::string> events;
  std::ifstream in(trace);
  for (std::string line; std::getline(in, line);) events.push_back(line);
  ASSERT_EQ(events.size(), 4u);
  // The value after "key": in an event.
  auto field = [](const std::string& event, const std::string& key) {
    const std::size_t at = event.find("\"" + key + "\":");
    if (at == std::string::npos) return std::string("missing");
    const std::size_t from = at + key.size() + 3;
    return event.substr(
        from, event.find_first_of(event[from] == '[' ? "]" : ",}", from) - from + (event[from] == '['));
  };
  std::vector<int> distances, totals;
  for (int i = 0; i < 2; ++i) {
    const std::string& event = events[i];
    SCOPED_TRACE(event);
    const int hill = i == 0 ? 0 : 3;
    const int d = std::stoi(field(event, "distance"));
    const bool fallen = field(event, "fallen") == "true", telemark = field(event, "telemark") == "true";
    // The good jumps land near K, clean.
    EXPECT_NEAR(d, HillTable[hill].KPoint, 0.1 * HillTable[hill].KPoint);
    EXPECT_FALSE(fallen);
    EXPECT_EQ(field(event, "hill") + field(event, "round") + field(event, "practice") +
                  field(event, "cancelled") + field(event, "landing_key") + field(event, "record"),
              std::to_string(hill) + std::to_string(i + 1) + "truefalsetruefalse");
    const testing::RuleScore rules = testing::ScoreByTheRules(d, HillTable[hill].KPoint, fallen, telemark, 2);
    std::string marks;
    for (int m : rules.marks) marks += (marks.empty() ? "[" : ",") + std::to_string(m);
    EXPECT_EQ(field(event, "marks"), marks + "]");
    EXPECT_EQ(field(event, "total"), std::to_string(rules.total));
    distances.push_back(d);
    totals.push_back(rules.total);
  }
  const std::string& cancelled = events[2];
  EXPECT_EQ(field(cancelled, "round") + field(cancelled, "cancelled") + field(cancelled, "distance") +
                field(cancelled, "fallen") + field(cancelled, "total"),
            "3true0true0");
  EXPECT_EQ(field(events[3], "event"), "\"exit\"");

  // The jump screens at their "Paina jotain...".
  std::ifstream index(dump / "index.tsv");
  std::vector<std::vector<std::string>> screens;
  for (std::string line; std::getline(index, line);) {
    if (line.find("\tgraphics\t") == std::string::npos) continue;
    std::ifstream text(dump / (line.substr(0, line.find('\t')) + ".txt"));
    std::vector<std::string> rows;
    for (std::string row; std::getline(text, row);) rows.push_back(row);
    if (rows.size() == 25 && rows[23].starts_with("Paina jotain...")) screens.push_back(rows);
  }
  ASSERT_EQ(screens.size(), 3u);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const std::vector<std::string>& screen = screens[i];
    const std::string length = "Hypyn pituus: " + std::to_string(distances[i]);
    const std::string score = "Kok: " + FormatTenths(totals[i]);
    EXPECT_EQ(screen[4].substr(21, length.size()), length);
    EXPECT_EQ(screen[6].substr(28, score.size()), score);
    EXPECT_TRUE(screen[17].starts_with(Cp437ToUtf8(Roster[51]) + " ")) << screen[17];  // the practice jumper
    EXPECT_EQ(screen[21].substr(0, 10), "Kierros: " + std::to_string(i + 1));
    EXPECT_EQ(screen[22].substr(0, 9 + FormatTenths(i == 0 ? 0 : totals[0]).size()),
              "  Paras: " + FormatTenths(i == 0 ? 0 : totals[0]));
  }
}

}  // namespace
}  // namespace hop
