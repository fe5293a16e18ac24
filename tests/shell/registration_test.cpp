/*
 * Tests player registration: how many names it takes, which lines it refuses with a beep, and
 * which roster slots it fills. Each case seeds roster entries 47…50 and three players as an
 * earlier registration might leave them. It then types lines, runs RegisterPlayers, and checks the
 * names of players 1…4 through JumperOfPlayer. It also checks the recorded tones and pauses.
 */
#include <gtest/gtest.h>

#include "../cup/cup_test_support.h"
#include "core/cp437.h"
#include "shell/screens.h"

namespace hop {
namespace {

using namespace hop::testing;
using RegistrationTest = ScreenTest;

TEST_F(RegistrationTest, TakesOneToFourNamesAndRefillsTheFreeSlots) {
  // The name field is 15 cells wide, so 15 characters fit and 16 are refused.
  const std::string longest(15, 'L');
  const std::string tooLong(16, 'L');
  const struct {
    const char* what;
    std::vector<std::string> lines;
    int players;
    std::vector<std::string> names;  // players 1 … players
    int beeps;
  } cases[] = {
      {"Enter alone at first is refused", {"", "Aku", ""}, 1, {"Aku"}, 1},
      {"16 characters refused, 15 taken", {tooLong, longest, ""}, 1, {longest}, 1},
      {"two names and an empty line", {"Aku", "Iines", ""}, 2, {"Aku", "Iines"}, 0},
      {"four names end it at once", {"A", "B", "C", "D"}, 4, {"A", "B", "C", "D"}, 0},
      {"blanks are a name", {"   ", ""}, 1, {"   "}, 0},
      {"the same name twice", {"Aku", "Aku", ""}, 2, {"Aku", "Aku"}, 0},
      {"a refusal asks the same player again", {"Aku", tooLong, "Iines", ""}, 2, {"Aku", "Iines"}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    // Seeded names show up if a free slot is not refilled with its default.
    for (int j = 47; j <= 50; ++j) Roster[j] = "earlier";
    PlayerCount = 3;
    host.tones.clear();
    host.pausedMs = 0;
    for (const auto& line : c.lines) TypeLine(line);
    ASSERT_TRUE(Run(RegisterPlayers));
    EXPECT_TRUE(host.queue.empty());
    EXPECT_EQ(PlayerCount, c.players);
    for (int p = 1; p <= 4; ++p) {
      // Unregistered players get their default names back in reverse order: player 4 gets index 1
      // and player 2 gets index 3.
      const std::string expected = p <= c.players ? c.names[p - 1] : DefaultPlayerNames[5 - p];
      EXPECT_EQ(Roster[JumperOfPlayer(p)], expected) << "player " << p;
    }
    // Each refusal beeps: 2000 Hz for 10 ms.
    std::vector<int> tones;
    // Each beep is recorded as a 2000 Hz tone followed by a 0 that stops it.
    for (int b = 0; b < c.beeps; ++b) tones.insert(tones.end(), {2000, 0});
    EXPECT_EQ(host.tones, tones);
    EXPECT_EQ(host.pausedMs, 10 * c.beeps);
  }
}

TEST_F(RegistrationTest, PromptsInTheMagentaPanelWithAGreenField) {
  // The 16 characters are refused, then "Aku" is taken, and the empty line ends the registration.
  TypeLine(std::string(16, 'x'));
  TypeLine("Aku");
  TypeLine("");
  ASSERT_TRUE(Run(RegisterPlayers));

  // The panel is columns 40 … 78, rows 2 … 7; player n's prompt is on its row n + 2.
  const Screen& first = host.screens.at(0);
  EXPECT_EQ(TextAt(first, 40, 2, 19), "  Ilmoita pelaajat:");
  EXPECT_EQ(TextAt(first, 40, 3, 25), "  (pelkkä ENTER lopettaa)"_cp);
  EXPECT_EQ(AttrAt(first, 40, 2), Colours(15, 5));
  EXPECT_EQ(AttrAt(first, 78, 7), Colours(15, 5));
  // The field covers columns 43…57: magenta on green, with the panel colours again at column 58.
  EXPECT_EQ(TextAt(first, 40, 4, 18), "1: " + std::string(15, ' '));
  EXPECT_EQ(AttrAt(first, 40, 4), Colours(15, 5));
  EXPECT_EQ(AttrAt(first, 43, 4), Colours(5, 2));
  EXPECT_EQ(AttrAt(first, 57, 4), Colours(5, 2));
  EXPECT_EQ(AttrAt(first, 58, 4), Colours(15, 5));

  // After the refused name: the row blanked in the panel's colours and the
  // field drawn again for the same player.
  const Screen& again = host.screens.at(17);
  // The 39 cells are columns 40…78, the panel's whole row.
  EXPECT_EQ(TextAt(again, 40, 4, 39), "1: " + std::string(36, ' '));
  EXPECT_EQ(AttrAt(again, 43, 4), Colours(5, 2));
  EXPECT_EQ(AttrAt(again, 58, 4), Colours(15, 5));
  // The name typed in green, and player 2's prompt below it.
  const Screen& second = host.screens.at(21);
  EXPECT_EQ(TextAt(second, 40, 4, 6), "1: Aku");
  EXPECT_EQ(AttrAt(second, 43, 4), Colours(5, 2));
  EXPECT_EQ(TextAt(second, 40, 5, 3), "2: ");
}

}  // namespace
}  // namespace hop
