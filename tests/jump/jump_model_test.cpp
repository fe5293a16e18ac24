// The jump model: the world on the screen, the in-run and take-off, the
// controls of the air, the slope, the landing verdict and the out-run, run
// frame by frame on the fixture hill drawn into the frame buffer.
#include <algorithm>
#include <cmath>

#include "game/cup_state.h"
#include "game/jump_state.h"
#include "jump/flight.h"
#include "jump/frame_loop.h"
#include "jump/hill_params.h"
#include "jump/jump_driver.h"
#include "jump_fixture.h"
#include "pc/primitives.h"

namespace hop {
namespace {

class JumpModelTest : public testing::JumpTest {
 protected:
  // A jump at its start on the fixture hill, drawn under hill `hill`'s
  // parameters.
  void StartOn(int hill) {
    ResetVgaDevice();
    Vga().open = true;
    testing::DrawFixtureHill(FrameBuffer());
    HillIndex = static_cast<std::int16_t>(hill);
    Jump.LastKey = 0;
    PrepareHill();
    StartJumpState();
  }
  // Runs frames until the jumper is past the edge (the edge frame included).
  int RunToEdge() {
    int frames = 0;
    while (Jump.PosX <= 0) {
      EXPECT_FALSE(RunFrame());
      ++frames;
    }
    return frames;
  }
};

TEST_F(JumpModelTest, PrepareHillPutsTheHillIntoForceAndMapsTheWorldOntoItsPicture) {
  struct Case {
    int hill;
    double startX;
    ScreenPoint foot, anchor, trail;
    Rgb6 sky;
  };
  const Case cases[] = {
      {0, -30, {34, 28}, {40, 25}, {33, 27}, {4, 4, 38}},
      {6, -40, {47, 57}, {53, 54}, {46, 56}, {4, 4, 18}},
      {8, -30, {33, 31}, {39, 28}, {32, 30}, {1, 0, 1}},
      {10, -30, {52, 20}, {58, 17}, {51, 19}, {20, 20, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hill);
    StartOn(c.hill);
    EXPECT_EQ(Jump.PosX, c.startX);
    EXPECT_EQ(Jump.SpeedFactor, HillParams[c.hill].BaseSpeed);
    EXPECT_EQ(Jump.SinkFactor, HillParams[c.hill].BaseSink);
    EXPECT_EQ(Jump.KPoint, HillTable[c.hill].KPoint);
    EXPECT_EQ(Vga().palette[0], c.sky);
    const auto& line = HillParams[c.hill].KLine;
    EXPECT_EQ(ReadPixel(line[0], line[1]), kKLineColour);
    EXPECT_EQ(ReadPixel(line[2], line[3]), kKLineColour);
    Jump.PosX = 0;
    Jump.PosY = 0;
    EXPECT_EQ(FootPoint(), c.foot);
    EXPECT_EQ(FigureAnchor(), c.anchor);
    EXPECT_EQ(TrailPoint(), c.trail);
  }
  // Far off the screen the points keep their full value.
  Jump.PosY = 50000;
  EXPECT_EQ(FigureAnchor().y, 150025 - HillParams[10].OffsetY);
}

TEST_F(JumpModelTest, WithoutAKeyTheJumperLeavesTheEdgeUprightAndWithoutRise) {
  StartOn(0);
  const int frames = RunToEdge();
  EXPECT_NEAR(frames, 56, 1);  // the edge about 55 frames after the start
  EXPECT_EQ(Jump.RiseSpeed, 0);
  EXPECT_EQ(Jump.BodyAngle, 35);
  EXPECT_FALSE(Jump.EdgePending);
  // Lying flat in the edge frame, before the edge sets the body upright,
  // costs the flat-body penalty once.
  EXPECT_EQ(Jump.SpeedFactor, 54 - 0.015);
}

TEST_F(JumpModelTest, TheTakeoffKeyIsRefusedBeforeTheWindowAndAcceptedInIt) {
  StartOn(0);
  while (Jump.PosX < -20) RunFrame();
  TypeKey(Key{'H', 0});  // 72 typed as a letter acts as the Up arrow
  RunFrame();
  EXPECT_FALSE(Jump.TakeoffPressed);
  EXPECT_EQ(Jump.LastKey, 72);
  while (Jump.PosX < -10) RunFrame();
  TypeKey(Key{0, kScanUp});
  RunFrame();  // reads the 0
  EXPECT_FALSE(Jump.TakeoffPressed);
  RunFrame();  // reads the 72
  EXPECT_TRUE(Jump.TakeoffPressed);
  EXPECT_EQ(Jump.RiseSpeed, 0.8);
  RunFrame();
  EXPECT_LT(Jump.PosY, 0);  // he rises above the in-run
}

// The take-off key pressed k push frames before the edge: up to 16 the push
// carries him off the edge with RiseSpeed 0.8 k; the 17th pushes too early.
TEST_F(JumpModelTest, SixteenPushFramesAreTheMostWithoutPenalty) {
  struct Takeoff {
    int pushFrames = 0;
    double riseAtEdge = 0;
    double speedAtEdge = 0;
    int beeps = 0;
    long pausedMs = 0;
  };
  // The jumper starts `shift` world units down the in-run, so that every
  // count of push frames comes up for some key frame.
  auto takeoff = [&](double shift, int keyFrame, bool beepSetting) {
    StartOn(0);
    Jump.PosX += shift;
    Settings.EarlyTakeoffBeep = beepSetting;
    keys.tones.clear();
    keys.pausedMs = 0;
    Takeoff t;
    for (int f = 0; Jump.PosX <= 0; ++f) {
      if (f == keyFrame) TypeKey(Key{'H', 0});
      RunFrame();
      if (Jump.TakeoffPressed && Jump.PosX <= 0) ++t.pushFrames;
    }
    t.riseAtEdge = Jump.RiseSpeed;
    t.speedAtEdge = Jump.SpeedFactor;
    t.beeps = keys.Beeps();
    t.pausedMs = keys.pausedMs;
    return t;
  };
  std::optional<Takeoff> sixteen, seventeen, seventeenQuiet;
  for (double shift = 0; shift < 0.5 && !(sixteen && seventeen); shift += 0.1)
    for (int keyFrame = 55; keyFrame > 20; --keyFrame) {
      const Takeoff t = takeoff(shift, keyFrame, true);
      if (t.pushFrames == 16 && !sixteen) sixteen = t;
      if (t.pushFrames == 17 && !seventeen) {
        seventeen = t;
        seventeenQuiet = takeoff(shift, keyFrame, false);
      }
    }
  ASSERT_TRUE(sixteen && seventeen);
  EXPECT_NEAR(sixteen->riseAtEdge, 12.8, 1e-9);
  EXPECT_NEAR(sixteen->speedAtEdge, 54 + 8, 1e-9);
  EXPECT_EQ(sixteen->beeps, 0);
  // The 17th push frame, the last on the in-run, is struck once.
  EXPECT_NEAR(seventeen->riseAtEdge, 13.6 - 7.5, 1e-9);
  EXPECT_NEAR(seventeen->speedAtEdge, 54 + 8.5 - 6.5, 1e-9);
  EXPECT_EQ(seventeen->beeps, 1);
  EXPECT_EQ(seventeen->pausedMs, 10);  // a 10 ms beep
  EXPECT_EQ(seventeenQuiet->beeps, 0);
  EXPECT_NEAR(seventeenQuiet->riseAtEdge, seventeen->riseAtEdge, 1e-9);
}

// A gust strikes when the first draw is below 10: judge 1 takes 5 tenths
// off, the body turns by the second draw less 4 and the sink factor drops by
// the third draw over 150; the step then falls with what the gust left.
TEST_F(JumpModelTest, AGustCostsAMarkAndTurnsTheBodyBeforeTheFall) {
  struct Case {
    int draw;  // every random number, as far as its range allows
    int mark;
    double angle, sink;
  };
  const Case cases[] = {{0, 195, 16, 1}, {9, 195, 24, 1 - 9 / 150.0}, {10, 200, 20, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.draw);
    SetRandomConstant(c.draw);
    Jump = JumpState{};
    Jump.BodyAngle = 20;
    Jump.SinkFactor = 1;
    Jump.RiseSpeed = 2;
    VerticalStep();
    EXPECT_EQ(Jump.StyleMarks[1], c.mark);
    EXPECT_EQ(Jump.BodyAngle, c.angle);
    EXPECT_NEAR(Jump.SinkFactor, c.sink, 1e-12);
    EXPECT_NEAR(Jump.PosY, 0.981e-4 * c.sink - 0.02 - 0.11772e-4 * SinDegrees(c.angle), 1e-15);
  }
  SetRandomConstant(std::nullopt);
}

TEST_F(JumpModelTest, TheArrowsTurnTheBodyWithinTheirLimits) {
  StartOn(0);
  Jump.BodyAngle = 1;
  FlightKey(kScanRight);
  EXPECT_NEAR(Jump.BodyAngle, 1 - 6.0 / 7, 1e-12);
  FlightKey(kScanRight);
  EXPECT_NEAR(Jump.BodyAngle, -0.5918, 1e-4);
  FlightKey(kScanRight);  // refused: the body is no longer above flat
  EXPECT_NEAR(Jump.BodyAngle, -0.5918, 1e-4);

  Jump.BodyAngle = 60;
  FlightKey(kScanLeft);
  EXPECT_NEAR(Jump.BodyAngle, 60 + 65.0 / 7, 1e-12);
  FlightKey(kScanLeft);  // refused above 60
  EXPECT_NEAR(Jump.BodyAngle, 60 + 65.0 / 7, 1e-12);
}

TEST_F(JumpModelTest, LandingKeysCountOnlyInTheAirAndTheLastOneCounts) {
  StartOn(0);
  Jump.PosX = -1;
  FlightKey('t');
  EXPECT_FALSE(Jump.LandingStarted);
  Jump.PosX = 1;
  FlightKey('t');
  EXPECT_TRUE(Jump.LandingStarted && Jump.Telemark);
  FlightKey('r');
  EXPECT_TRUE(Jump.LandingStarted && !Jump.Telemark);
}

TEST_F(JumpModelTest, TheTrailFollowsTheJumperOnlyWhenSwitchedOn) {
  for (bool trail : {false, true}) {
    SCOPED_TRACE(trail);
    StartOn(0);
    Settings.Trail = trail;
    RunToEdge();
    int pixels = 0;
    for (int x = 0; x < 34; ++x) pixels += ReadPixel(x, 27) == kTrailColour;
    // Along the in-run, a pixel every column or two from the screen's edge.
    if (trail)
      EXPECT_GE(pixels, 16);
    else
      EXPECT_EQ(pixels, 0);
  }
}

TEST_F(JumpModelTest, TheLoopEndsOnTheSnowOnEscOrBelowTheScreen) {
  StartOn(0);
  const int frames = RunFrameLoop();
  EXPECT_GT(frames, 56);
  EXPECT_EQ(Jump.ProbeColour, kSnowColour);
  const ScreenPoint foot = FootPoint();
  EXPECT_EQ(ReadPixel(foot.x, foot.y), kSnowColour);

  // The K-line's colour is ground just like the snow.
  StartOn(0);
  std::replace(FrameBuffer(), FrameBuffer() + kScreenWidth * kScreenHeight, kSnowColour, kKLineColour);
  RunFrameLoop();
  EXPECT_EQ(Jump.ProbeColour, kKLineColour);

  StartOn(0);
  Jump.LastKey = kKeyEsc;  // the start key was Esc: one frame
  EXPECT_EQ(RunFrameLoop(), 1);

  StartOn(0);
  std::fill_n(FrameBuffer(), kScreenWidth * kScreenHeight, 0);  // no ground at all
  RunFrameLoop();
  EXPECT_GT(FigureAnchor().y, 200);
}

TEST_F(JumpModelTest, ScanSlopeTakesTheSteepestOfElevenColumns) {
  struct Case {
    const char* ground;
    int (*depth)(int j);  // rows below the foot point of column j (1 … 11); 0 for none
    double slope;
  };
  const Case cases[] = {
      {"sky only", [](int) { return 0; }, 90},
      {"level, just below", [](int) { return 1; }, 1 / std::atan(std::numbers::pi / 180)},
      {"two rows a column", [](int j) { return 2 * j - 1; }, 1 / std::atan(std::numbers::pi * 21 / 11 / 180)},
      {"only the last column", [](int j) { return j == 11 ? 110 : 0; },
       1 / std::atan(std::numbers::pi * 10 / 180)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ground);
    ResetVgaDevice();
    Jump.OffsetX = 0;
    Jump.OffsetY = 0;
    Jump.PosX = 20;
    Jump.PosY = 10;  // foot point (94, 58)
    for (int j = 1; j <= 11; ++j)
      if (int d = c.depth(j)) PlotPixel(94 + j - 1, 58 + d, 7);
    ScanSlope();
    EXPECT_NEAR(Jump.SlopeAngle, c.slope, 1e-9);
  }
  // High above the screen, with nothing below: the scan ends.
  ResetVgaDevice();
  Jump.PosY = -1e8;
  ScanSlope();
  EXPECT_EQ(Jump.SlopeAngle, 90);
}

TEST_F(JumpModelTest, FallRiskGrowsSteeplyPastTheKPointAndNeverOverflows) {
  struct Case {
    int distance;
    std::int64_t risk, telemarkRisk;
  };
  const Case cases[] = {{50, 5, 25},    {100, 13, 65},    {105, 25, 125},
                        {110, 74, 370}, {115, 274, 1370}, {120, 1037, 5185}};
  Jump.KPoint = 100;
  for (const Case& c : cases)
    for (bool telemark : {false, true}) {
      SCOPED_TRACE(c.distance);
      Jump.JumpDistance = static_cast<std::int16_t>(c.distance);
      Jump.Telemark = telemark;
      Jump.LandingStarted = false;
      JudgeLanding();
      EXPECT_EQ(Jump.FallRisk, telemark ? c.telemarkRisk : c.risk);
    }
  Jump.KPoint = 70;
  Jump.JumpDistance = INT16_MAX;
  JudgeLanding();
  EXPECT_GT(Jump.FallRisk, 1000'000'000'000LL);
}

TEST_F(JumpModelTest, TheVerdictNeedsALandingKeyAPostureAndLuck) {
  struct Case {
    const char* what;
    bool landingKey;
    double bodyPlusSlope;
    int draw;  // every random number; the risk at D = K on both feet is 13
    bool fallen;
    std::string_view message;
  };
  const Case cases[] = {
      {"no landing key", false, 90, 999, true, "Alastulo, hei!"},
      {"posture exactly 45", true, 45, 999, true, "Alastulo, hei!"},
      {"lost on the draw", true, 46, 13, true, "Ja kaatuu...  "},
      {"clean", true, 46, 14, false, "              "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetConsoleDevice();
    SetRandomConstant(c.draw);
    Jump = JumpState{};
    Jump.KPoint = 100;
    Jump.JumpDistance = 100;
    Jump.LandingStarted = c.landingKey;
    Jump.BodyAngle = 20;
    Jump.SlopeAngle = c.bodyPlusSlope - 20;
    JudgeLanding();
    EXPECT_EQ(Jump.Fallen, c.fallen);
    EXPECT_EQ(Row(20, 1, 14), c.message);
  }

  // The random number is drawn only for a landing with a good posture.
  SetRandomConstant(std::nullopt);
  for (bool posture : {false, true}) {
    SeedRandom(7);
    Jump.Fallen = false;
    Jump.SlopeAngle = posture ? 30 : 20;
    JudgeLanding();
    const int next = Random(1 << 30);
    SeedRandom(7);
    if (posture) Random(1000);
    EXPECT_EQ(next, Random(1 << 30)) << posture;
  }
}

class OutRunTest : public JumpModelTest {
 protected:
  // The jumper just landed on level snow at row 150, 10 world units past the
  // edge of hill 0; returns the number of out-run frames.
  int Slide(bool fallen, std::uint8_t lastKey = 0) {
    StartOn(0);
    std::fill_n(FrameBuffer(), kScreenWidth * kScreenHeight, 0);
    std::fill_n(FrameBuffer() + 150 * kScreenWidth, 50 * kScreenWidth, kSnowColour);
    Jump.PosX = 10;
    Jump.PosY = 122.0 / 3;
    Jump.BodyAngle = 50;
    Jump.Fallen = fallen;
    Jump.LastKey = lastKey;
    keys.retrace += 10;
    const std::int64_t start = keys.retrace;
    RunOutRun();
    return static_cast<int>(keys.retrace - start) + 1;
  }
};

TEST_F(OutRunTest, AFallSlowsToAStandstillAndEndsInItsEightyFirstFrame) {
  EXPECT_EQ(Slide(true), 81);
  // 81 frames slowing linearly from 0.54 a frame to none: 40.5 frames' worth.
  EXPECT_NEAR(Jump.PosX, 10 + 40.5 * 0.54, 1e-9);
  // Tipped over towards the slope, 4 degrees a frame.
  EXPECT_LE(Jump.BodyAngle, -Jump.SlopeAngle);
  EXPECT_GT(Jump.BodyAngle, -Jump.SlopeAngle - 4);
}

TEST_F(OutRunTest, ACleanLandingSlidesOffTheScreenAndEnterOrEscEndsTheSlide) {
  const int frames = Slide(false);
  EXPECT_GT(FigureAnchor().x, 325);
  EXPECT_LE(RoundToInt(3 * (Jump.PosX - 0.54)) + 40, 325);  // not a frame later than that
  EXPECT_NEAR(Jump.PosX, 10 + frames * 0.54, 1e-9);
  EXPECT_EQ(Slide(true, kKeyEnter), 1);  // Enter was the last key read in the air
  EXPECT_EQ(Slide(false, kKeyEsc), 1);
  keys.Key(kKeyEsc, 5);  // typed in the sixth frame of the slide
  // Its wait counts from ten retraces on, as if the last key had been taken then.
  keys.player.KeyTaken(keys.retrace + 10);
  EXPECT_EQ(Slide(false), 6);
}

}  // namespace
}  // namespace hop
