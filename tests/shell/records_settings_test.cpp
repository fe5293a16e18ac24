/*
 * Tests the screen that shows hill records beside the three game settings: the text and colours it
 * draws, and how typed lines switch the settings. Each test sets the shared hill table and
 * settings, queues lines with TypeLine, and runs RecordsAndSettings in the screen fixture. It then
 * reads the screens the host recorded at each key wait.
 */
#include <gtest/gtest.h>

#include "../cup/cup_test_support.h"
#include "core/cp437.h"
#include "shell/screens.h"

namespace hop {
namespace {

using namespace hop::testing;
using RecordsSettingsTest = ScreenTest;

TEST_F(RecordsSettingsTest, ShowsTheRecordsBesideTheSettings) {
  // Records are set only for the first and last hills; the others keep the fixture's values, so
  // row 9 shows a distance of 0.
  HillTable[0].RecordHolder = "Lentävä Lasse"_cp;
  HillTable[0].RecordDistance = 128;
  HillTable[14].RecordHolder = "Viima-Ville";
  HillTable[14].RecordDistance = 151;
  Settings.EarlyTakeoffBeep = true;
  // A single empty line leaves at once, so screens.at(0) is the screen as first drawn.
  TypeLine("");
  ASSERT_TRUE(Run(RecordsAndSettings));
  const Screen& s = host.screens.at(0);

  const std::uint8_t blue = 1, red = 4;
  const struct {
    int column, row;
    std::string_view text;  // clang 14 crashes on a std::string made from a "…"_cp literal here
    std::uint8_t attr;
  } cells[] = {
      // The records: columns 39 … 78, rows 2 … 24 on blue; hill h on row h + 8.
      {39, 3, "             MÄKIENNÄTYKSET"_cp, Colours(15, blue)},
      {39, 4, "            ^^^^^^^^^^^^^^^^", Colours(15, blue)},
      {39, 6, "   Mäki       Nimi            Pit.(Kr)"_cp, Colours(11, blue)},
      {39, 7, "   ------------------------------------", Colours(11, blue)},
      {42, 8, "Pemmariv.", Colours(14, blue)},
      {53, 8, "Lentävä Lasse"_cp, Colours(15, blue)},
      {69, 8, "128", Colours(14, blue)},
      {73, 8, "(121)", Colours(14, blue)},
      {42, 22, "Metsämaa"_cp, Colours(14, blue)},
      {53, 22, "Viima-Ville", Colours(15, blue)},
      {69, 22, "151", Colours(14, blue)},
      {73, 22, "(150)", Colours(14, blue)},
      {69, 9, "0", Colours(14, blue)},
      // The settings: columns 3 … 37 on red.
      {3, 3, "            ASETUKSET", Colours(15, red)},
      {3, 4, "           -----------", Colours(15, red)},
      {3, 6, "   1. ", Colours(15, red)},
      {9, 6, "Hyppääjän jälkeen jäävä"_cp, Colours(11, red)},
      {3, 7, "      vana: ", Colours(11, red)},
      {15, 7, "Pois", Colours(15, red)},
      {3, 8, "   2. ", Colours(15, red)},
      {9, 8, "Äänimerkki, jos ponnistus "_cp, Colours(11, red)},
      {3, 9, "      on liian ajoissa: ", Colours(11, red)},
      {27, 9, "Päällä"_cp, Colours(15, red)},
      {3, 10, "   3. ", Colours(15, red)},
      {9, 10, "Koekierros: ", Colours(11, red)},
      {21, 10, "Pois", Colours(15, red)},
      {3, 12, "   Valintasi: ", Colours(15, red)},
  };
  // Each entry checks its text at that position, but the colour of its first cell only.
  for (const auto& c : cells) {
    SCOPED_TRACE(::testing::Message() << c.column << "," << c.row);
    EXPECT_EQ(TextAt(s, c.column, c.row, static_cast<int>(c.text.size())), c.text);
    EXPECT_EQ(AttrAt(s, c.column, c.row), c.attr);
  }
  // Light grey around the panels.
  EXPECT_EQ(AttrAt(s, 1, 1) >> 4, 7);
  EXPECT_EQ(AttrAt(s, 38, 12) >> 4, 7);
  EXPECT_EQ(AttrAt(s, 80, 25) >> 4, 7);
}

// In the third case, " 2" and "+3" switch, while "3 " with a trailing blank is no choice and
// leaves; that is why the trial round stays on.
TEST_F(RecordsSettingsTest, NumbersOneToThreeSwitchAndAnythingElseLeaves) {
  const struct {
    const char* what;
    std::vector<std::string> lines;
    GameSettings after;
  } cases[] = {
      {"1 twice", {"1", "1", ""}, {false, false, false}},
      {"3, then Enter", {"3", ""}, {false, false, true}},
      {"2 with blanks and a sign, 3 with a blank after it", {" 2", "+3", "3 "}, {false, true, true}},
      {"4", {"4"}, {false, false, false}},
      {"0", {"0"}, {false, false, false}},
      {"a letter", {"k"}, {false, false, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Several cases share one test, so the fixture is reset to settings that are all off before
    // each one.
    SetUp();
    for (const auto& line : c.lines) TypeLine(line);
    ASSERT_TRUE(Run(RecordsAndSettings));
    // Every queued line must be consumed, so the screen reads exactly up to the line that leaves.
    EXPECT_TRUE(host.queue.empty());
    EXPECT_EQ(Settings.Trail, c.after.Trail);
    EXPECT_EQ(Settings.EarlyTakeoffBeep, c.after.EarlyTakeoffBeep);
    EXPECT_EQ(Settings.TrialRound, c.after.TrialRound);
  }
  // The panel shows the state after each switch: "1" then its Enter, and the
  // trail is on while the next line is typed.
  SetUp();
  TypeLine("1");
  TypeLine("x");
  ASSERT_TRUE(Run(RecordsAndSettings));
  // Screen 0 is taken before "1" and screen 1 before its Enter; screen 2 is taken while "x" is
  // typed and already shows the trail on.
  EXPECT_EQ(TextAt(host.screens.at(2), 15, 7, 6), "Päällä"_cp);
  EXPECT_EQ(TextAt(host.screens.at(2), 3, 12, 14), "   Valintasi: ");
}

}  // namespace
}  // namespace hop
