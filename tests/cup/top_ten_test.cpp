/*
 * Checks how EnterTopTen places players' cup totals in the ten-entry TopTen table and draws one
 * greeting screen for each new entry. Each case refills the table with E1 to E10 through
 * FillTopTen, sets a player's points and rank in CupPoints and PlayerRank, and queues the keys
 * that close the screens. It then runs EnterTopTen under the test host, which records every drawn
 * screen in host.screens. EnterTopTen returns the key that closed the last screen, or nothing when
 * no one entered.
 */
#include "cup/top_ten.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "cup_test_support.h"

namespace hop {
namespace {

using namespace hop::testing;

class TopTenTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    FillTopTen();
  }
  // The table is read at indexes 1 to 10, so the list compared below is the ten entries in order.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (int e = 1; e <= 10; ++e) names.push_back(TopTen[e].Name);
    return names;
  }
};

TEST_F(TopTenTest, OnlyStrictlyMorePointsEnter) {
  const std::string me = Roster[50];
  const struct {
    const char* what;
    int total;
    std::vector<std::string> names;  // the list afterwards; a screen greets a new entry
  } cases[] = {
      {"equal to the tenth stays out", 220, {"E1", "E2", "E3", "E4", "E5", "E6", "E7", "E8", "E9", "E10"}},
      {"one more replaces the tenth", 221, {"E1", "E2", "E3", "E4", "E5", "E6", "E7", "E8", "E9", me}},
      {"equal to the third goes below it", 360, {"E1", "E2", "E3", me, "E4", "E5", "E6", "E7", "E8", "E9"}},
      {"best of all goes first", 401, {me, "E1", "E2", "E3", "E4", "E5", "E6", "E7", "E8", "E9"}},
      {"no points at all", 0, {"E1", "E2", "E3", "E4", "E5", "E6", "E7", "E8", "E9", "E10"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // SetUp runs again so every case starts from the refilled table and no recorded screens, since
    // the previous case may have inserted an entry.
    SetUp();
    // Only a strictly greater total enters. The tenth holds 220, so 220 stays out and 221 replaces
    // it; 360 ties the third and lands fourth, below it.
    CupPoints[50] = static_cast<std::int16_t>(c.total);
    PlayerRank[1] = 4;
    host.screens.clear();
    Press(' ');
    std::optional<std::uint8_t> closingKey;
    ASSERT_TRUE(Run([&] { closingKey = EnterTopTen(); }));
    EXPECT_EQ(Names(), c.names);
    const bool entered = std::find(c.names.begin(), c.names.end(), me) != c.names.end();
    EXPECT_EQ(host.screens.size(), entered ? 1u : 0u);
    EXPECT_EQ(closingKey.has_value(), entered);
    if (entered) {
      EXPECT_EQ(closingKey, ' ');
      EXPECT_EQ(TopTen[std::find(c.names.begin(), c.names.end(), me) - c.names.begin() + 1],
                (TopTenEntry{me, 4, static_cast<std::int16_t>(c.total)}));
    }
    // When nobody entered, no screen read the queued space, so it is dropped here; otherwise it
    // would close the next case's screen.
    host.queue.clear();
  }
}

TEST_F(TopTenTest, TwoPlayersEnteringGetAScreenEach) {
  // Players enter in player order. Ykkonen's 300 goes to 7, below E6's equal 300, pushing E10 out;
  // then Kakkonen's 390 goes to 2, moving Ykkonen to 8 and pushing E9 out, so E8 ends tenth.
  PlayerCount = 2;
  Roster[50] = "Ykkonen";
  Roster[49] = "Kakkonen";
  CupPoints[50] = 300;
  CupPoints[49] = 390;
  PlayerRank[1] = 2;
  PlayerRank[2] = 1;
  // Each entry's screen takes one key: 'a' closes the first and Esc the second, which is the key
  // EnterTopTen returns.
  Press('a');
  Press(kKeyEsc);
  std::optional<std::uint8_t> closingKey;
  ASSERT_TRUE(Run([&] { closingKey = EnterTopTen(); }));
  ASSERT_EQ(host.screens.size(), 2u);
  EXPECT_EQ(closingKey, kKeyEsc);
  EXPECT_EQ(TopTen[2], (TopTenEntry{"Kakkonen", 1, 390}));
  EXPECT_EQ(TopTen[8], (TopTenEntry{"Ykkonen", 2, 300}));  // below the equal 300 of E6
  EXPECT_EQ(TopTen[10].Name, "E8");

  // The window is columns 20 … 59, rows 4 … 21 on green; entry e on row e + 8.
  const std::uint8_t yellow = Colours(14, 3), white = Colours(15, 3);
  const Screen& first = host.screens[0];
  EXPECT_EQ(AttrAt(first, 1, 1), Colours(15, 2));
  EXPECT_EQ(AttrAt(first, 19, 4), Colours(15, 2));
  EXPECT_EQ(AttrAt(first, 20, 4), white);
  EXPECT_EQ(TextAt(first, 20, 5, 37), "  Kymmenen kauneinta - Pemmari TopTen");
  EXPECT_EQ(TextAt(first, 20, 7, 36), "     Nimi              Sija    Tulos");
  EXPECT_EQ(AttrAt(first, 25, 7), yellow);
  EXPECT_EQ(TextAt(first, 20, 8, 36), "  ----------------------------------");
  EXPECT_EQ(TextAt(first, 20, 15, 12), "  7. Ykkonen");  // player 1 enters first, at 7
  EXPECT_EQ(TextAt(first, 44, 15, 1), "2");
  EXPECT_EQ(TextAt(first, 51, 15, 3), "300");
  // Only the entry just made is drawn in white; other rows, including an earlier player's entry on
  // the second screen, stay yellow.
  EXPECT_EQ(AttrAt(first, 22, 15), white);
  EXPECT_EQ(AttrAt(first, 51, 15), white);
  EXPECT_EQ(AttrAt(first, 22, 14), yellow);
  EXPECT_EQ(TextAt(first, 20, 20, 25), "             Hallelujah! ");
  EXPECT_EQ(AttrAt(first, 33, 20), white | kBlink);

  const Screen& second = host.screens[1];
  EXPECT_EQ(TextAt(second, 20, 10, 13), "  2. Kakkonen");
  EXPECT_EQ(AttrAt(second, 22, 10), white);
  EXPECT_EQ(TextAt(second, 20, 16, 12), "  8. Ykkonen");
  EXPECT_EQ(AttrAt(second, 22, 16), yellow);

  // Left behind: the whole screen cleared in cyan.
  EXPECT_EQ(Console().At(1, 1), (Cell{' ', Colours(7, 3)}));
  EXPECT_EQ(Console().At(80, 25), (Cell{' ', Colours(7, 3)}));
}

}  // namespace
}  // namespace hop
