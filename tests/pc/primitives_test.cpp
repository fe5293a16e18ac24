/*
 * Tests the pixel primitives by comparing sets of painted points. Painted collects every pixel of
 * colour kInk. PaintedBy resets the VGA device, runs one drawing and returns its points. Box
 * builds the points of an inclusive rectangle. Cases cover the sine and cosine tables, line
 * drawing with its end rules and edge cuts, rays by angle, filled boxes, single pixels and how
 * retrace waits pair up into frames.
 */
#include "pc/primitives.h"

#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "pc/vga/vga.h"
#include "test_support.h"

namespace hop {
namespace {

using testing::GameTest;
using Points = std::set<std::pair<int, int>>;

constexpr std::uint8_t kInk = 9;

// The pixels of colour kInk on the screen.
Points Painted() {
  Points p;
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      if (ReadPixel(x, y) == kInk) p.insert({x, y});
  return p;
}

// Resetting first means only this drawing's pixels are counted, even when two drawings are
// compared.
template <typename Draw>
Points PaintedBy(Draw draw) {
  ResetVgaDevice();
  draw();
  return Painted();
}

Points Box(int x1, int y1, int x2, int y2) {
  Points p;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) p.insert({x, y});
  return p;
}

class PrimitivesTest : public GameTest {};

TEST_F(PrimitivesTest, AngleTablesHoldRoundedSinesAndCosines) {
  EXPECT_EQ(CosTable[0], 10000);
  EXPECT_EQ(SinTable[1], 175);
  EXPECT_EQ(CosTable[1], 9998);
  EXPECT_EQ(CosTable[90], 0);
  for (int i = 0; i < 360; ++i) {
    SCOPED_TRACE(i);
    const double rad = i * 3.14159265358979323846 / 180;
    EXPECT_EQ(CosTable[static_cast<std::size_t>(i)], std::lround(std::cos(rad) * 10000));
    EXPECT_EQ(SinTable[static_cast<std::size_t>(i)], std::lround(std::sin(rad) * 10000));
  }
}

struct LineCase {
  const char* what;
  int x1, y1, x2, y2, thickness;
  Points expected;
};

// Lines on column 0 or row 0 paint nothing. A level line leaves out its right end, while an
// upright line keeps both. The thick case places a 2 × 2 brush at (10, 10) and (11, 10), covering
// 10..12 × 10..11. The far-off case stops at 318: cut to 319, the level line then leaves out that
// right end.
TEST_F(PrimitivesTest, DrawLinePaintsTheSpecifiedPoints) {
  const LineCase cases[] = {
      {"a point", 5, 5, 5, 5, 1, {{5, 5}}},
      {"level: the right end is left out", 10, 7, 12, 7, 1, {{10, 7}, {11, 7}}},
      {"upright: both ends", 10, 7, 10, 9, 1, {{10, 7}, {10, 8}, {10, 9}}},
      {"drawn from its left end", 20, 10, 10, 10, 1, Box(10, 10, 19, 10)},
      {"on column 0", 0, 3, 0, 9, 1, {}},
      {"on row 0", 4, 0, 9, 0, 1, {}},
      {"both ends right of the screen", 320, 3, 400, 9, 1, {}},
      {"both ends below the screen", 3, 200, 9, 250, 1, {}},
      {"shallow: y steps when the error is not negative",
       10,
       10,
       16,
       13,
       1,
       {{10, 10}, {11, 11}, {12, 11}, {13, 12}, {14, 12}, {15, 13}, {16, 13}}},
      {"steep", 10, 10, 12, 16, 1, {{10, 10}, {10, 11}, {11, 12}, {11, 13}, {11, 14}, {12, 15}, {12, 16}}},
      {"rising diagonal", 10, 20, 13, 17, 1, {{10, 20}, {11, 19}, {12, 18}, {13, 17}}},
      {"thick: a brush at each point", 10, 10, 12, 10, 2, Box(10, 10, 12, 11)},
      {"across the left edge", -5, 5, 3, 5, 1, Box(0, 5, 2, 5)},
      {"across the top edge", 5, -3, 5, 2, 1, Box(5, 0, 5, 2)},
      {"brush cut at the bottom right corner", 318, 198, 318, 199, 3, Box(318, 198, 319, 199)},
      {"far off to the left", -30000, 100, 30000, 100, 1, Box(0, 100, 318, 100)},
      {"what the right-edge cut leaves lies below the screen", 0, 250, 1000, 100, 1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PaintedBy([&] { DrawLine(c.x1, c.y1, c.x2, c.y2, c.thickness, kInk); }), c.expected);
  }
}

// Each line as given must paint exactly what its pre-cut form paints. For example, cutting x from
// 340 to 319 is 19 columns of a 40 × 20 span, so y moves (19 × 20) div 40 = 9, to 109.
TEST_F(PrimitivesTest, DrawLineCutsTheRightAndBottomEdgesAlongTheLine) {
  const struct {
    int x1, y1, x2, y2;      // the line as given
    int cx1, cy1, cx2, cy2;  // the line it is drawn as
  } cases[] = {
      {300, 100, 340, 120, 300, 100, 319, 109},  // d = (19 × 20) div 40 = 9
      {300, 100, 340, 80, 300, 100, 319, 91},    // going up
      {100, 190, 110, 210, 100, 190, 104, 199},  // d = (10 × 9) div 20 = 4
      {100, 210, 110, 190, 106, 199, 110, 190},  // the left end is the lower one
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2);
    const Points expected = PaintedBy([&] { DrawLine(c.cx1, c.cy1, c.cx2, c.cy2, 1, kInk); });
    // Checks that the cut end is really drawn, so the comparison below is not between two empty
    // sets.
    ASSERT_TRUE(expected.contains({c.cx2, c.cy2}));
    EXPECT_EQ(PaintedBy([&] { DrawLine(c.x1, c.y1, c.x2, c.y2, 1, kInk); }), expected);
  }
}

// Angles turn clockwise because y grows downward: 90 is down and 270 is up. Leftward, 50 → 36 is
// drawn from its left end, so 50 itself is left out. At 359, 9 × 0.9998 truncates to 8 and 9 ×
// −0.0175 to 0, giving a level line to (68, 60) without its right end.
TEST_F(PrimitivesTest, DrawRayTurnsClockwiseFromTheRight) {
  const struct {
    const char* what;
    int x, y, length, angle;
    Points expected;
  } cases[] = {
      {"right: the far end is left out", 50, 40, 14, 0, Box(50, 40, 63, 40)},
      {"left", 50, 40, 14, 180, Box(36, 40, 49, 40)},
      {"up", 100, 100, 9, 270, Box(100, 91, 100, 100)},
      {"down", 100, 100, 3, 90, Box(100, 100, 100, 103)},
      {"359 truncates to level", 60, 60, 9, 359, Box(60, 60, 67, 60)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PaintedBy([&] { DrawRay(c.x, c.y, c.length, c.angle, 1, kInk); }), c.expected);
  }
  // Angles are taken modulo 360, negatives included: 725 = 2 × 360 + 5 and −90 matches 270.
  const std::pair<int, int> sameAngles[] = {{360, 0}, {725, 5}, {-90, 270}};
  for (const auto& [angleGiven, sameGiven] : sameAngles) {
    const int angle = angleGiven, same = sameGiven;  // a lambda cannot capture a binding in clang 14
    SCOPED_TRACE(angle);
    EXPECT_EQ(PaintedBy([&] { DrawRay(150, 100, 40, angle, 1, kInk); }),
              PaintedBy([&] { DrawRay(150, 100, 40, same, 1, kInk); }));
  }
}

// Corners may come in either order; parts past any edge are dropped, and a box wholly right of the
// screen paints nothing.
TEST_F(PrimitivesTest, FillBoxTakesCornersInEitherOrderAndStopsAtTheEdges) {
  const struct {
    int x1, y1, x2, y2;
    Points expected;
  } cases[] = {
      {5, 5, 5, 5, Box(5, 5, 5, 5)},
      {319, 199, 300, 180, Box(300, 180, 319, 199)},
      {310, 190, 400, 300, Box(310, 190, 319, 199)},
      {-5, -5, 2, 2, Box(0, 0, 2, 2)},
      {320, 10, 330, 20, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2);
    EXPECT_EQ(PaintedBy([&] { FillBox(c.x1, c.y1, c.x2, c.y2, kInk); }), c.expected);
  }
}

TEST_F(PrimitivesTest, PlotPixelPaintsOnlyOnTheScreen) {
  for (auto [x, y] : {std::pair{-1, 5}, {320, 5}, {5, -1}, {5, 200}}) PlotPixel(x, y, kInk);
  EXPECT_TRUE(Painted().empty());
  PlotPixel(319, 199, kInk);
  PlotPixel(0, 0, kInk);
  EXPECT_EQ(Painted(), (Points{{0, 0}, {319, 199}}));
}

TEST_F(PrimitivesTest, OneRetraceServesTwoWaits) {
  // A game that waits twice per frame is served both waits by one retrace, so only every second
  // wait moves the clock.
  host.retrace = 5;
  WaitRetrace();
  WaitRetrace();
  EXPECT_EQ(host.retrace, 5);  // both returned at once within retrace 5
  WaitRetrace();
  EXPECT_EQ(host.retrace, 6);  // the third waited for the next one
  host.retrace = 9;            // the game fell behind: the latest retrace serves it
  WaitRetrace();
  WaitRetrace();
  EXPECT_EQ(host.retrace, 9);
}

// The game waits twice a frame and the host learns which wait begins one,
// however the retraces fall: a game behind in mid-frame is served a new
// retrace by the frame's second wait.
TEST_F(PrimitivesTest, TheHostLearnsWhichWaitsBeginAFrame) {
  // The starts alternate true, false whether the clock stood still, stepped, or was pushed ahead
  // to 4 and then 7 between waits.
  struct FrameHost : testing::TestHost {
    void RetraceServed(bool frameStart) override { starts.push_back(frameStart); }
    std::vector<bool> starts;
  } frames;
  SetHost(&frames);
  WaitRetrace();
  WaitRetrace();
  WaitRetrace();  // waits
  frames.retrace = 4;
  WaitRetrace();
  frames.retrace = 7;
  WaitRetrace();
  WaitRetrace();
  EXPECT_EQ(frames.retrace, 7);
  EXPECT_EQ(frames.starts, (std::vector<bool>{true, false, true, false, true, false}));
  // Restores the fixture's host, since frames is destroyed when the test returns.
  SetHost(&host);
}

}  // namespace
}  // namespace hop
