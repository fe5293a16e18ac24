/*
 * Tests the jumper drawing by painting it into a frame filled with one background colour and
 * comparing the pixels that changed against figures built by hand. The fixture fills the slope
 * sine table with true sines of 0 to 90 degrees, resets the jump state and paints the frame, so
 * each test starts from a known hill and picture. The destructor resets the jump state again so
 * later tests never see a moved jumper. DrawJumper(1, …) draws and DrawJumper(0, …) erases to
 * colour 0, and the erase test relies on both touching the same pixels.
 */
#include "jump/jumper.h"

#include <cmath>
#include <map>
#include <utility>

#include "game/jump_state.h"
#include "game/sine_table.h"
#include "pc/graphics.h"
#include "pc/vga/vga.h"
#include "test_support.h"

namespace hop {
namespace {

using testing::GameTest;
using Figure = std::map<std::pair<int, int>, int>;  // pixel → colour

// No expected figure uses this colour (they use 15, 2, 10 and 0), so any pixel that differs from
// it was painted by the drawing.
constexpr std::uint8_t kBackground = 99;

// The pixels that differ from the background.
Figure Drawn() {
  // Keyed by (x, y), so the comparison with an expected figure ignores drawing order and stroke
  // overlaps.
  Figure f;
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      if (ReadPixel(x, y) != kBackground) f[{x, y}] = ReadPixel(x, y);
  return f;
}

// Fills the inclusive rectangle; a later Paint over the same pixel replaces its colour, which the
// slope figures rely on.
void Paint(Figure& f, int x1, int y1, int x2, int y2, int colour) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) f[{x, y}] = colour;
}

class JumperTest : public GameTest {
 protected:
  JumperTest() {
    // Indices 0 to 90 inclusive, one entry per degree, converted to radians.
    for (int i = 0; i <= 90; ++i)
      SlopeSineTable[static_cast<std::size_t>(i)] = std::sin(i * 3.14159265358979323846 / 180);
    Jump = JumpState{};
    Jump.PosX = 0;  // the anchor at (40, 25)
    Vga().frameBuffer.fill(kBackground);
  }
  ~JumperTest() override { Jump = JumpState{}; }
};

constexpr int X = 40, Y = 25;

TEST_F(JumperTest, BothPosturesDrawTheirStrokes) {
  struct Case {
    const char* what;
    std::uint8_t posture;
    double body, slope;
    Figure expected;
  };
  Figure flat, upright, onLevelSlope, onSteepSlope;
  Paint(flat, X, Y, X + 7, Y, 15);  // a level stroke leaves out its far end
  Paint(upright, X, Y - 8, X, Y, 15);
  for (Figure* f : {&flat, &upright}) {
    Paint(*f, X - 1, Y, X - 1, Y, 2);
    Paint(*f, X, Y + 1, X, Y + 1, 2);
    Paint(*f, X - 6, Y + 2, X + 7, Y + 2, 10);
  }
  Paint(onLevelSlope, X, Y - 7, X, Y + 1, 15);
  Paint(onSteepSlope, X, Y - 7, X, Y + 1, 15);
  // Painted after the bodies, so colour 2 replaces the 15 at (X, Y + 1) where the body's stroke
  // ends.
  for (Figure* f : {&onLevelSlope, &onSteepSlope}) Paint(*f, X, Y + 1, X + 1, Y + 1, 2);
  Paint(onLevelSlope, X - 6, Y + 2, X + 7, Y + 2, 10);   // the same skis as level
  Paint(onSteepSlope, X - 5, Y - 4, X - 5, Y + 10, 10);  // turned about X − 5

  // A body angle of 0 lies along the row and 90 stands up; the unknown posture 2 must leave the
  // frame untouched.
  const Case cases[] = {
      {"lying flat", kSkisLevel, 0, 0, flat},
      {"upright", kSkisLevel, 90, 0, upright},
      {"on a level slope", kSkisOnSlope, 90, 0, onLevelSlope},
      {"on the steepest slope", kSkisOnSlope, 90, 90, onSteepSlope},
      {"an unknown posture draws nothing", 2, 0, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Refilled per case so pixels from the previous case are not counted.
    Vga().frameBuffer.fill(kBackground);
    Jump.BodyAngle = c.body;
    Jump.SlopeAngle = c.slope;
    DrawJumper(1, c.posture);
    EXPECT_EQ(Drawn(), c.expected);
  }
}

// From the cases, each unit of position moves the anchor 3 pixels, OffsetX adds and OffsetY
// subtracts: 40 + 13 = 53 and 25 − (−29) = 54; 1.5 × 3 = 4.5 rounds to 5, giving 45.
TEST_F(JumperTest, TheAnchorFollowsTheHillAndRoundsHalvesAwayFromZero) {
  const struct {
    double posX, posY;
    int offsetX, offsetY;
    int x, y;  // where the body's first pixel lands
  } cases[] = {
      {0, 0, 13, -29, 53, 54},
      {1.5, 0, 0, 0, 45, 25},     // 4.5 → 5
      {-1.5, 1.5, 0, 0, 35, 30},  // −4.5 → −5
      {-20, 0, 0, 0, -20, 25},    // off the screen: nothing painted, nothing broken
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.posX << "," << c.posY);
    Vga().frameBuffer.fill(kBackground);
    Jump.PosX = c.posX;
    Jump.PosY = c.posY;
    Jump.OffsetX = static_cast<std::int16_t>(c.offsetX);
    Jump.OffsetY = static_cast<std::int16_t>(c.offsetY);
    DrawJumper(1, kSkisLevel);
    // A negative expected column marks the off-screen case, where only "nothing drawn" can be
    // checked.
    if (c.x >= 0) {
      EXPECT_EQ(ReadPixel(c.x, c.y), 15);
      EXPECT_EQ(ReadPixel(c.x - 1, c.y), 2);
    } else {
      EXPECT_TRUE(Drawn().empty());
    }
  }
}

TEST_F(JumperTest, ErasingPaintsSkyOnExactlyTheDrawnPixels) {
  const struct {
    std::uint8_t posture;
    double posX, posY, body, slope;
  } cases[] = {
      {kSkisLevel, 10, 5, 0, 0},        {kSkisLevel, 20, 20, 37.4, 0},
      {kSkisLevel, 30, 10, 120, 0},     {kSkisOnSlope, 50, 40, 90, 45},
      {kSkisOnSlope, 60, 45, 12, 33.6}, {kSkisLevel, -14, 0, 45, 0},  // sliding in from the left edge
      {kSkisOnSlope, 92, 56, 80, 70},                                 // at the bottom right corner
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.posX << "," << c.posY);
    Vga().frameBuffer.fill(kBackground);
    Jump.PosX = c.posX;
    Jump.PosY = c.posY;
    Jump.BodyAngle = c.body;
    Jump.SlopeAngle = c.slope;
    DrawJumper(1, c.posture);
    const Figure drawn = Drawn();
    // Guards against a vacuous pass where nothing is drawn and so nothing needs erasing.
    EXPECT_FALSE(drawn.empty());
    DrawJumper(0, c.posture);
    // Colour 0 differs from the background, so erased pixels still show in Drawn and must match
    // the drawn set exactly.
    Figure erased = drawn;
    for (auto& [pixel, colour] : erased) colour = 0;
    EXPECT_EQ(Drawn(), erased);
  }
}

// A crafted sine file's huge values are kept where the drawing's arithmetic
// stays defined (the sanitizer build stops on anything else).
TEST_F(JumperTest, HugeValuesInTheSineFileDrawWithoutOverflow) {
  // Each value fills all 91 lines of the file with CRLF line ends; drawing then runs at three
  // slope angles.
  for (const char* value : {"429496729600000", "-429496729600000", "1e300", "-1e300"}) {
    SCOPED_TRACE(value);
    std::string file;
    for (int i = 0; i <= 90; ++i) file += std::string(value) + "\r\n";
    ParseSineTable(file);
    for (double v : SlopeSineTable) EXPECT_LE(std::abs(v), 1000.0);
    for (int angle : {0, 45, 90}) {
      Jump.SlopeAngle = angle;
      DrawJumper(1, kSkisOnSlope);
      DrawJumper(0, kSkisOnSlope);
    }
  }
  // The expectations show values scaled by a millionth (500000 → 0.5), empty and unparsable lines
  // reading as 0, and entries past the file's end as 0.
  ParseSineTable("0\n500000\n\nx\n1000000");
  EXPECT_EQ(SlopeSineTable[1], 0.5);
  EXPECT_EQ(SlopeSineTable[2], 0);
  EXPECT_EQ(SlopeSineTable[3], 0);
  EXPECT_EQ(SlopeSineTable[4], 1);
  EXPECT_EQ(SlopeSineTable[5], 0);
}

}  // namespace
}  // namespace hop
