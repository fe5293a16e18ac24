// The jump driver: whole jumps on the fixture hill with scripted keys, and
// the judges' marks and the score on their own.
#include "jump/jump_driver.h"

#include <algorithm>

#include "core/cp437.h"
#include "game/cup_state.h"
#include "game/helpers.h"
#include "game/jump_state.h"
#include "jump/hill_params.h"
#include "jump/jump.h"
#include "jump_fixture.h"

namespace hop {
namespace {

using testing::GraphicsColourAt;
using testing::GraphicsTextAt;

// The expected totals are the five shown marks less the lowest and highest, plus the distance
// part; for K = 121 at 121 m that part is 600, so a clean telemark scores 3 × 195 + 600 = 1185.
TEST(JumpScoreTest, MarksAndTotalFollowLengthLandingAndJudges) {
  struct Case {
    const char* jump;
    int distance;
    bool fallen, telemark;
    int judge;  // every judge's draw: 0 five tenths above the base, 1 equal, 2 below
    // The five judges' marks in tenths, compared with StyleMarks[1] to [5].
    std::array<int, 5> shown;
    // Lowest and highest are taken before the 0 to 200 limits apply, so they can lie outside the
    // shown marks.
    int lowest, highest, total;
  };
  // In the short fall, 10 m is 23 steps of 5 m short of 127, so 200 − 115 − 100 = −15. The style
  // part is then 0 − (−15) − 0 = 15, and the distance part is 10·(10 − 80⅔)·180/121 ≈ −1051.
  const Case cases[] = {
      {"K, clean telemark", 121, false, true, 1, {195, 195, 195, 195, 195}, 195, 195, 1185},
      {"K, both feet", 121, false, false, 1, {175, 175, 175, 175, 175}, 175, 175, 1125},
      {"K, a fall", 121, true, true, 1, {95, 95, 95, 95, 95}, 95, 95, 885},
      // Judges above the best mark show 20.0 and are taken off as 20.5.
      {"long telemark", 130, false, true, 0, {200, 200, 200, 200, 200}, 200, 205, 1329},
      // Below zero: all show .0, the highest stays 0, the lowest is -1.5.
      {"short fall", 10, true, false, 1, {0, 0, 0, 0, 0}, -15, 0, 15 - 1051},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.jump);
    // Every random draw returns c.judge, so all judges draw alike and no luck enters.
    SetRandomConstant(c.judge);
    // A fresh JumpState keeps one case's marks and flags from leaking into the next.
    Jump = JumpState{};
    Jump.KPoint = 121;
    Jump.JumpDistance = static_cast<std::int16_t>(c.distance);
    Jump.Fallen = c.fallen;
    Jump.Telemark = c.telemark;
    JudgeStyle();
    // StyleMarks[0] is left out of the comparison; only the five judges from index 1 are checked.
    EXPECT_EQ(std::vector<int>(Jump.StyleMarks.begin() + 1, Jump.StyleMarks.end()),
              std::vector<int>(c.shown.begin(), c.shown.end()));
    EXPECT_EQ(Jump.LowestMark, c.lowest);
    EXPECT_EQ(Jump.HighestMark, c.highest);
    EXPECT_EQ(JumpTotal(), c.total);
  }
  // The constant is lifted again so later tests draw real random numbers.
  SetRandomConstant(std::nullopt);
}

TEST(JumpScoreTest, TheDistancePartRoundsHalvesAwayFromZero) {
  // K = 90 gives 20 tenths a metre: never a half. K = 78: 1800/78 a metre,
  // 10·(D − 52)·180/78 at D = 52 is 0; at D = 39 it is -300; at D = 53
  // it is 23.08 → 23. K = 176: 1800·(D − 117⅓)/176 is -862.5 at D = 33
  // and 937.5 at D = 209, exact halves, which go away from zero.
  Jump = JumpState{};
  // With every mark and the lowest at zero the style part is zero, so JumpTotal returns the
  // distance part alone.
  Jump.StyleMarks = {0, 0, 0, 0, 0, 0};
  Jump.LowestMark = 0;
  const struct {
    int k, d, part;
  } cases[] = {{78, 52, 0}, {78, 39, -300}, {78, 53, 23}, {78, 78, 600}, {176, 33, -863}, {176, 209, 938}};
  for (const auto& c : cases) {
    Jump.KPoint = static_cast<std::int16_t>(c.k);
    Jump.JumpDistance = static_cast<std::int16_t>(c.d);
    EXPECT_EQ(JumpTotal(), c.part) << "K " << c.k << ", " << c.d << " m";
  }
}

// Each driver test writes the fixture picture for every hill and pins the random draws, so a
// jump's distance repeats from run to run.
class JumpDriverTest : public testing::JumpTest {
 protected:
  JumpDriverTest() {
    WriteFixturePictures();
    SetRandomConstant(999);  // no gusts, no luckless landings, judges 5 tenths below the base
  }

  // One cup jump of player 1: Enter starts, the take-off key comes in frame
  // 45, the landing key (if any) in frame 160, some frames before the skis
  // touch the snow, Enter closes the jump screen. Returns the closing key.
  std::uint8_t CupJump(std::optional<std::uint8_t> landingKey = 't') {
    keys.Key(kKeyEnter).Key('H', 45);
    if (landingKey) keys.Key(*landingKey, 115);
    keys.Key(kKeyEnter);
    // Player 1 makes the jump; the returned key is the one that closed the result screen.
    return MakeJump(1);
  }
};

TEST_F(JumpDriverTest, AWholeJumpShowsLengthMarksAndScoreAndBooksThem) {
  StartTrace();
  HillIndex = 0;
  RoundNumber = 1;
  CompetitionNumber = 1;
  // A record of 300 m is out of reach, so the jump must leave it untouched.
  HillTable[0].RecordDistance = 300;
  const std::uint8_t closingKey = CupJump();

  const int d = Jump.JumpDistance;
  EXPECT_GT(d, 60);
  EXPECT_FALSE(Jump.Fallen);
  // No gusts, every judge 5 tenths below the base (the draw is 2).
  const testing::RuleScore rules = testing::ScoreByTheRules(d, 121, false, true, 2);
  // The first judge shows the base mark, and the other four show base − 5.
  const int base = rules.marks[0], total = rules.total;

  EXPECT_EQ(GraphicsTextAt(1, 18, static_cast<int>(Roster[50].size())), Roster[50]);
  EXPECT_EQ(GraphicsColourAt(1, 18), 15);
  EXPECT_EQ(GraphicsTextAt(1, 22, 10), "Kierros: 1");
  EXPECT_EQ(GraphicsTextAt(1, 23, 14), "Osakilpailu: 1");
  const std::string length = "Hypyn pituus: " + std::to_string(d);
  EXPECT_EQ(GraphicsTextAt(22, 5, static_cast<int>(length.size())), length);
  const std::string first = FormatTenths(base), others = FormatTenths(base - 5), score = FormatTenths(total);
  EXPECT_EQ(GraphicsTextAt(11, 3, static_cast<int>(first.size())), first);
  // The other four judges' marks sit six columns apart after the first at column 11.
  for (int column : {17, 23, 29, 35})
    EXPECT_EQ(GraphicsTextAt(column, 3, static_cast<int>(others.size())), others) << column;
  EXPECT_EQ(GraphicsTextAt(29, 7, 5 + static_cast<int>(score.size())), "Kok: " + score);
  EXPECT_EQ(GraphicsColourAt(29, 7), 7);
  // Row 20 stays blank because no fall message was written.
  EXPECT_EQ(GraphicsTextAt(1, 20, 14), std::string(14, ' '));
  EXPECT_EQ(GraphicsTextAt(1, 24, 15), "Paina jotain...");
  EXPECT_EQ(GraphicsColourAt(1, 24), 15);
  // The result panel's white and blue frame.
  EXPECT_EQ(ReadPixel(70, 6), 15);
  EXPECT_EQ(ReadPixel(71, 7), 1);

  // The total is booked under jumper 50, the one shown for player 1, and also becomes
  // PracticeBest.
  EXPECT_EQ(CompetitionScores[50], total);
  EXPECT_EQ(PracticeBest, total);
  EXPECT_EQ(HillTable[0].RecordDistance, 300);
  EXPECT_EQ(closingKey, kKeyEnter);
  // The graphics screen is closed again before MakeJump returns.
  EXPECT_FALSE(Vga().open);

  const std::vector<std::string> trace = TraceLines();
  ASSERT_EQ(trace.size(), 1u);
  const std::string judge = std::to_string(base - 5);
  const std::string expected =
      R"({"event":"jump","player":1,"jumper":50,"name":")" + Cp437ToUtf8(Roster[50]) +
      R"(","hill":0,"competition":1,"round":1,"practice":false,"cancelled":false,"distance":)" +
      std::to_string(d) + R"(,"landing_key":true,"telemark":true,"fallen":false,"marks":[)" +
      std::to_string(base) + "," + judge + "," + judge + "," + judge + "," + judge + R"(],"total":)" +
      std::to_string(total) + R"(,"record":false,"frames":)";
  // Only the prefix is compared, so the frame count that ends the line is not checked.
  EXPECT_EQ(trace[0].substr(0, expected.size()), expected);
}

TEST_F(JumpDriverTest, EscAtTheStartOrInTheAirCancelsTheJump) {
  struct Case {
    const char* when;
    std::optional<int> escFrame;  // none: Esc is the start key
  };
  // Esc as the start key ends the frame loop after one frame; Esc in frame 70 stops the jump in
  // the air.
  for (const Case c : {Case{"at the start prompt", std::nullopt}, Case{"in the air", 70}}) {
    SCOPED_TRACE(c.when);
    ResetConsoleDevice();
    HillIndex = 0;
    RoundNumber = 1;
    // A score set beforehand shows that a cancelled jump adds nothing to it.
    CompetitionScores[50] = 500;
    if (c.escFrame)
      keys.Key(kKeyEnter).Key(kKeyEsc, *c.escFrame);
    else
      keys.Key(kKeyEsc);
    keys.Key(kKeyEnter);
    std::int64_t gap = -1;
    // Each blocking wait records the retraces since the last taken key; the value left over is the
    // closing wait's.
    keys.onBlock = [&] { gap = keys.retrace - keys.LastTaken(); };
    const std::uint8_t closingKey = MakeJump(1);

    EXPECT_EQ(Jump.JumpDistance, 0);
    // A cancelled jump counts as a fall of 0 m, and the marks for it are still drawn as .0.
    EXPECT_TRUE(Jump.Fallen);
    EXPECT_EQ(GraphicsTextAt(22, 5, 15), "Hypyn pituus: 0");
    EXPECT_EQ(GraphicsTextAt(1, 20, 14), "Alastulo, hei!");
    EXPECT_EQ(GraphicsTextAt(11, 3, 2), ".0");  // the marks are shown
    EXPECT_EQ(GraphicsTextAt(29, 7, 7), "Kok: .0");
    EXPECT_EQ(CompetitionScores[50], 500);
    // No out-run: the last wait came in the retrace after the Esc frame.
    EXPECT_EQ(gap, 1);
    EXPECT_EQ(closingKey, kKeyEnter);
  }
}

// With the random draws fixed, every later CupJump lands at the same d, so the cases can set the
// record around it.
TEST_F(JumpDriverTest, OnlyACleanLongerCupJumpTakesTheHillRecord) {
  HillIndex = 0;
  RoundNumber = 1;
  CupJump();
  const int d = Jump.JumpDistance;
  ASSERT_FALSE(Jump.Fallen);

  struct Case {
    const char* jump;
    bool practice;
    int round;
    int record;
    std::optional<std::uint8_t> landingKey;
    bool taken;
  };
  // The fall has no landing key, so even a record of 0 stays. In the trial round (−1) a longer
  // jump still takes the record.
  const Case cases[] = {
      {"longer", false, 1, d - 1, 't', true},
      {"equal", false, 1, d, 't', false},
      {"in free practice", true, 1, d - 1, 't', false},
      {"a fall", false, 1, 0, std::nullopt, false},
      {"in the trial round", false, -1, d - 1, 't', true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.jump);
    ResetConsoleDevice();
    PracticeMode = c.practice;
    RoundNumber = static_cast<std::int16_t>(c.round);
    HillTable[0].RecordDistance = static_cast<std::int16_t>(c.record);
    HillTable[0].RecordHolder = "Joku";
    CompetitionScores[50] = 0;
    CupJump(c.landingKey);
    EXPECT_EQ(HillTable[0].RecordDistance, c.taken ? d : c.record);
    EXPECT_EQ(HillTable[0].RecordHolder, c.taken ? Roster[50] : "Joku");
    // The new-record banner and the old record's line are blanked whenever the record is not
    // taken.
    EXPECT_EQ(GraphicsTextAt(29, 13, 11), c.taken ? "UUSI ME !!!" : std::string(11, ' '));
    const std::string old = "Vanha: " + std::to_string(c.record);
    EXPECT_EQ(GraphicsTextAt(30, 15, static_cast<int>(old.size())),
              c.taken ? old : std::string(old.size(), ' '));
  }
}

TEST_F(JumpDriverTest, ATrialRoundJumpShowsNoMarksAndAddsNothing) {
  StartTrace();
  HillIndex = 0;
  // Round −1 is the trial round.
  RoundNumber = -1;
  CompetitionNumber = 3;
  CompetitionScores[50] = 0;
  CupJump();
  EXPECT_EQ(GraphicsTextAt(1, 22, 10), "Koekierros");
  EXPECT_EQ(GraphicsTextAt(22, 5, 14), "Hypyn pituus: ");
  for (int column : {11, 17, 23, 29, 35}) EXPECT_EQ(GraphicsTextAt(column, 3, 4), "    ") << column;
  EXPECT_EQ(GraphicsTextAt(29, 7, 5), "     ");
  EXPECT_EQ(CompetitionScores[50], 0);
  EXPECT_EQ(PracticeBest, 0);
  const std::vector<std::string> trace = TraceLines();
  ASSERT_EQ(trace.size(), 1u);
  EXPECT_NE(trace[0].find(R"("round":-1)"), std::string::npos);
  // The trace still logs the jump, but with a null total.
  EXPECT_NE(trace[0].find(R"("total":null)"), std::string::npos);
}

TEST_F(JumpDriverTest, TheLabelsNameTheJumperRoundAndCompetition) {
  struct Case {
    const char* what;
    std::uint8_t player;
    bool practice;
    int round;
    std::string_view row19, row22, row23;
  };
  // Free practice shows PracticeBest 250 as "Paras: 25.0". Cup round 2 shows the first-round 1185
  // booked at index 49 as 118.5.
  const Case cases[] = {
      {"free practice", 0, true, 3, "", "Kierros: 3", "  Paras: 25.0"},
      {"cup round 2", 2, false, 2, "Kier.1: 118.5", "Kierros: 2", "Osakilpailu: 4"},
      {"trial round", 1, false, -1, "", "Koekierros", "Osakilpailu: 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetConsoleDevice();
    HillIndex = 0;
    PracticeMode = c.practice;
    RoundNumber = static_cast<std::int16_t>(c.round);
    CompetitionNumber = 4;
    PracticeBest = 250;
    CompetitionScores[49] = 1185;
    // Esc at the start ends the jump at once; only the labels drawn before it matter.
    keys.Key(kKeyEsc).Key(kKeyEnter);
    MakeJump(c.player);
    const std::string& name = Roster[static_cast<std::size_t>(JumperOfPlayer(c.player))];
    EXPECT_EQ(GraphicsTextAt(1, 18, static_cast<int>(name.size())), name);
    EXPECT_EQ(GraphicsTextAt(1, 19, 13), std::string(c.row19) + std::string(13 - c.row19.size(), ' '));
    EXPECT_EQ(GraphicsTextAt(1, 22, static_cast<int>(c.row22.size())), c.row22);
    EXPECT_EQ(GraphicsTextAt(1, 23, static_cast<int>(c.row23.size())), c.row23);
    EXPECT_EQ(GraphicsColourAt(1, 22), 7);
  }
}

TEST_F(JumpDriverTest, TheStartPromptWaitsForAKeyOtherThanTheTakeoffKeyAndIsErased) {
  HillIndex = 0;
  RoundNumber = 1;
  const auto& hill = HillParams[0];
  // The pixel position turns into a 1-based text cell, eight pixels to a cell.
  const int column = hill.StartTextX / 8 + 1, row = hill.StartTextY / 8 + 1;
  keys.onBlock = [&] {
    // The prompt is checked only at the first wait, before any key has been taken.
    if (keys.keysTaken > 0) return;
    EXPECT_EQ(GraphicsTextAt(column, row, 13), "Liikkeelle...");
    EXPECT_EQ(GraphicsColourAt(column, row), 15);
  };
  // The prompt's pixels in frame 1 of the in-run.
  std::vector<std::uint8_t> promptPixels;
  keys.onPoll = [&] {
    // This runs once the second key (Enter) has been taken and a retrace has passed. It captures
    // the 105 × 9 pixels where the prompt stood.
    if (keys.keysTaken != 2 || keys.retrace <= keys.LastTaken()) return;
    promptPixels.clear();
    for (int y = hill.StartTextY; y <= hill.StartTextY + 8; ++y)
      for (int x = hill.StartTextX; x <= hill.StartTextX + 104; ++x) promptPixels.push_back(ReadPixel(x, y));
  };
  // 'H' is refused at the prompt, and Enter starts the jump. Esc one frame later cancels it, and
  // the last Enter closes the result screen.
  keys.Key('H').Key(kKeyEnter).Key(kKeyEsc, 1).Key(kKeyEnter);
  MakeJump(1);
  EXPECT_EQ(keys.blockingWaits, 3);  // 'H' did not start the jump
  ASSERT_FALSE(promptPixels.empty());
  // Every captured pixel is 0, so the prompt was erased once the in-run began.
  EXPECT_TRUE(std::all_of(promptPixels.begin(), promptPixels.end(), [](std::uint8_t p) { return p == 0; }));
}

}  // namespace
}  // namespace hop
