// Free practice: the hill selection screen and the jumps on the picked
// hills, on the fixture hill.
#include "shell/free_practice.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/cp437.h"
#include "cup/cup_state.h"
#include "jump/jump_state.h"
#include "shell/helpers.h"
#include "shell/screens.h"
#include "../jump/jump_fixture.h"

namespace hop {
namespace {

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
  Arrow(kScanUp);  // already on the first hill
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
  SelectPracticeHills();

  std::array<bool, kHills> picked{};
  picked[2] = picked[14] = true;
  EXPECT_EQ(PracticeSelection, picked);
  EXPECT_EQ(LastKey, kKeyEnter);
  EXPECT_EQ(std::pair(column, row), std::pair(33, 8));  // on the "1" of the first hill
  EXPECT_EQ(Attr(1, 1) >> 4, 3);                          // cyan all round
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
    if (Vga().open) labels.push_back(CellsAt(1, 22, 10) + "|" + CellsAt(1, 23, 14));
  };
  FreePractice();

  const std::vector<std::string> trace = TraceLines();
  ASSERT_EQ(trace.size(), 3u);
  const int hills[] = {3, 8, 3};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NE(trace[i].find(R"("player":0,"jumper":51,"name":")" + Cp437ToUtf8(Roster[51]) + R"(","hill":)" +
                            std::to_string(hills[i]) + R"(,"competition":0,"round":)" + std::to_string(i + 1) +
                            R"(,"practice":true)"),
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
  EXPECT_TRUE(keys.script.empty());
}

TEST_F(FreePracticeTest, LeavingTheSelectionScreenWithoutAPickOrWithEscMakesNoJump) {
  struct Case {
    const char* what;
    bool pickFirstHill;
    std::uint8_t key;
  };
  for (const Case& c : {Case{"Enter, nothing picked", false, kKeyEnter}, Case{"Esc, nothing picked", false, kKeyEsc},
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

// The whole program, headless: choice 2 of the main menu, hill 1 picked, a
// whole jump, then a jump cancelled at the start and closed with Esc, then
// the exit. The trace and the snapshots show what the rules say.
TEST_F(FreePracticeTest, PlaysJumpsFromTheMainMenuWithTraceAndSnapshots) {
  for (const char* file : {"topten.ski", "sini.txt"})
    std::filesystem::copy_file(std::filesystem::path(HOPLAUS_SOURCE_DIR) / "data" / file, dir_ / file);
  const std::filesystem::path dump = dir_ / "dump", trace = dir_ / "run.jsonl";
  const std::string command = std::string("'") + HOPLAUS_BINARY + "' --headless --rng-constant 999 --dir '" +
                              dir_.string() + "' --dump-dir '" + dump.string() + "' --trace '" + trace.string() +
                              "' --keys '2<Enter> <Enter><Enter><wait 45>H<wait 115>t<Enter><Esc><Esc>5<Enter>'"
                              " >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);

  std::vector<std::string> events;
  std::ifstream in(trace);
  for (std::string line; std::getline(in, line);) events.push_back(line);
  ASSERT_EQ(events.size(), 3u);
  // The value after "key": in an event.
  auto field = [](const std::string& event, const std::string& key) {
    const std::size_t at = event.find("\"" + key + "\":");
    if (at == std::string::npos) return std::string("missing");
    const std::size_t from = at + key.size() + 3;
    return event.substr(from, event.find_first_of(event[from] == '[' ? "]" : ",}", from) - from + (event[from] == '['));
  };
  const std::string& whole = events[0];
  const int d = std::stoi(field(whole, "distance"));
  EXPECT_GT(d, 60);
  EXPECT_EQ(field(whole, "hill") + field(whole, "round") + field(whole, "practice") + field(whole, "cancelled") +
                field(whole, "telemark") + field(whole, "fallen") + field(whole, "record"),
            "01truefalsetruefalsefalse");
  const testing::RuleScore rules = testing::ScoreByTheRules(d, 121, false, true, 2);
  std::string marks;
  for (int m : rules.marks) marks += (marks.empty() ? "[" : ",") + std::to_string(m);
  marks += "]";
  EXPECT_EQ(field(whole, "marks"), marks);
  EXPECT_EQ(field(whole, "total"), std::to_string(rules.total));

  const std::string& cancelled = events[1];
  EXPECT_EQ(field(cancelled, "round") + field(cancelled, "cancelled") + field(cancelled, "distance") +
                field(cancelled, "fallen") + field(cancelled, "total"),
            "2true0true0");
  EXPECT_EQ(field(events[2], "event"), "\"exit\"");

  // The snapshot taken at the first jump's "Paina jotain...".
  std::ifstream index(dump / "index.tsv");
  std::vector<std::string> screen;
  for (std::string line; std::getline(index, line) && screen.empty();) {
    if (line.find("\tgraphics\t") == std::string::npos) continue;
    std::ifstream text(dump / (line.substr(0, line.find('\t')) + ".txt"));
    std::vector<std::string> rows;
    for (std::string row; std::getline(text, row);) rows.push_back(row);
    if (rows.size() == 25 && rows[23].starts_with("Paina jotain...")) screen = rows;
  }
  ASSERT_EQ(screen.size(), 25u);
  EXPECT_EQ(screen[4].substr(21), "Hypyn pituus: " + std::to_string(d) + std::string(5 - std::to_string(d).size(), ' '));
  EXPECT_EQ(screen[6].substr(28, 5 + FormatTenths(rules.total).size()), "Kok: " + FormatTenths(rules.total));
  EXPECT_EQ(screen[2].substr(10, 4), FormatTenths(rules.marks[0]));
  EXPECT_EQ(screen[21].substr(0, 10), "Kierros: 1");
  EXPECT_EQ(screen[22].substr(0, 11), "  Paras: .0");
}

}  // namespace
}  // namespace hop
