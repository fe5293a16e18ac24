/*
 * Tests opening and closing the graphics screen through a scripted driver and host. ScriptedDriver
 * records the path given to each Open and returns queued result codes, succeeding once the queue
 * runs out. ScreenHost records every graphics mode change the game reports and can answer a key
 * wait with Ctrl-Break once no keys are left. The fixture installs ScreenHost and a fresh text
 * screen. The destructor closes graphics, so a test that stops with the screen open leaves nothing
 * behind. Cases check the screen and console after opening and closing, the error messages and
 * exit statuses, the driver-path prompt, and Ctrl-Break.
 */
#include <deque>
#include <string>
#include <vector>

#include "pc/graphics.h"
#include "pc/graphics_driver.h"
#include "pc/vga/vga.h"
#include "test_support.h"

namespace hop {
namespace {

using testing::GameTest;
using testing::TestHost;
using testing::TrimmedRow;

// Reports the result codes the test chooses, then opens.
class ScriptedDriver : public GraphicsDriver {
 public:
  // Called once per open attempt, so the number of recorded paths is the number of attempts; with
  // no queued result the attempt succeeds, which is why tests that set none open at once.
  int Open(const std::string& driverPath, int (*detect)()) override {
    paths.push_back(driverPath);
    EXPECT_EQ(detect(), 0);  // the emulated PC has a VGA: mode 0
    if (results.empty()) return 0;
    const int r = results.front();
    results.pop_front();
    return r;
  }
  std::deque<int> results;
  std::vector<std::string> paths;
};

class ScreenHost : public TestHost {
 public:
  void GraphicsModeChanged(bool open) override { modes.push_back(open); }
  // Only with nothing typed, so the prompt loop can read the scripted lines first and then be
  // ended by Ctrl-Break instead of blocking for good.
  void WaitForKey() override {
    if (queue.empty() && breakWhenIdle) {
      TypeBreak();
      return;
    }
    TestHost::WaitForKey();
  }
  std::vector<bool> modes;
  bool breakWhenIdle = false;
};

class GraphicsScreenTest : public GameTest {
 protected:
  GraphicsScreenTest() {
    SetHost(&screenHost);
    ResetTextScreen();
  }
  // Closing here keeps an open screen from leaking into the next test.
  ~GraphicsScreenTest() override { CloseGraphics(); }
  // Opens the screen through the test's driver.
  void Open() { OpenGraphics(driver); }
  static std::string Line(int row) { return TrimmedRow(Console().cells, row); }

  ScreenHost screenHost;
  ScriptedDriver driver;
};

TEST_F(GraphicsScreenTest, OpeningShowsABlackScreenInTheStandardPaletteAndClosingTheTextConsole) {
  // Window and colours are set before opening to show that closing keeps them.
  SetWindow(3, 2, 30, 20);
  SetTextColour(14);
  SetBackColour(1);
  // Filled with a non-zero colour so the count below proves opening cleared every pixel to 0.
  Vga().frameBuffer.fill(77);
  Open();
  EXPECT_TRUE(Vga().open);
  EXPECT_EQ(Vga().palette, StandardVgaPalette());
  EXPECT_EQ(Vga().palette[1], (Rgb6{0, 0, 42}));
  EXPECT_EQ(Vga().palette[6], (Rgb6{42, 21, 0}));
  EXPECT_EQ(Vga().palette[31], (Rgb6{63, 63, 63}));
  EXPECT_EQ(Vga().palette[255], (Rgb6{0, 0, 0}));
  EXPECT_EQ(std::count(Vga().frameBuffer.begin(), Vga().frameBuffer.end(), 0), kScreenWidth * kScreenHeight);
  EXPECT_EQ(screenHost.modes, std::vector<bool>{true});

  // Console writes now draw into the picture, at the window's top left, in
  // the colour index of the whole attribute (the game keeps its background 0).
  WriteText("A");
  EXPECT_TRUE(Console().graphics);
  // The window's top left (3, 2) is cell (2, 1) counting from 0; 0x1E is background 1 × 16 + text
  // 14.
  EXPECT_EQ(Console().graphicsCells[1 * kGraphicsTextColumns + 2], (Cell{'A', 0x1E}));
  EXPECT_EQ(Console().At(3, 2).ch, ' ');  // not on the hidden text screen

  CloseGraphics();
  EXPECT_FALSE(Vga().open);
  EXPECT_FALSE(Console().graphics);
  EXPECT_EQ(screenHost.modes, (std::vector<bool>{true, false}));
  EXPECT_EQ(Line(1), "");
  // Closing brings the cursor home to the window and keeps the window and attribute as set before
  // opening.
  EXPECT_EQ(ScreenCursorColumn(), 3);  // the window's top left
  EXPECT_EQ(ScreenCursorRow(), 2);
  EXPECT_EQ(Console().left, 3);
  EXPECT_EQ(Console().bottom, 20);
  EXPECT_EQ(Console().attribute, 0x1E);
}

TEST_F(GraphicsScreenTest, ClosingWhenNotOpenChangesNothing) {
  WriteText("still here");
  CloseGraphics();  // never opened
  Open();
  CloseGraphics();
  WriteText("text again");
  const auto before = Console().cells;
  CloseGraphics();  // a second time
  EXPECT_EQ(Console().cells, before);
  EXPECT_EQ(Line(1), "text again");
  // Only the real open and close reach the host; closing when not open sends no mode change.
  EXPECT_EQ(screenHost.modes, (std::vector<bool>{true, false}));
}

TEST_F(GraphicsScreenTest, HostScreenOpensAtOnce) {
  EXPECT_EQ(DetectDisplay(), 0);
  OpenGraphics();
  EXPECT_TRUE(Vga().open);
  EXPECT_EQ(Line(1), "");
}

// Every code except −3 (the missing driver, handled by the prompt) stops after one attempt with
// status 1 and no prompt; codes without their own message show as "Graphics error (n)".
TEST_F(GraphicsScreenTest, FailuresOtherThanAMissingDriverStopWithStatusOne) {
  const struct {
    int code;
    const char* text;
  } cases[] = {
      {-1, "(BGI) graphics not installed"},
      {-2, "Graphics hardware not detected"},
      {-4, "Invalid device driver file (VGA256.BGI)"},
      {-5, "Not enough memory to load driver"},
      {-6, "Out of memory in scan fill"},
      {-7, "Out of memory in flood fill"},
      {-8, "Font file not found (VGA256.BGI)"},
      {-9, "Not enough memory to load font"},
      {-10, "Invalid graphics mode for selected driver"},
      {-11, "Graphics error"},
      {-12, "Graphics I/O error"},
      {-13, "Invalid font file (VGA256.BGI)"},
      {-14, "Invalid font number"},
      {-18, "Invalid version"},
      {-15, "Graphics error (-15)"},
      {7, "Graphics error (7)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    ResetTextScreen();
    driver.results = {c.code};
    driver.paths.clear();
    EXPECT_EQ(ExitStatusOf([this] { Open(); }), 1);
    EXPECT_EQ(Line(1), std::string("Graphics error: ") + c.text);
    EXPECT_EQ(Line(2), "");  // no prompt
    EXPECT_EQ(driver.paths.size(), 1u);
    EXPECT_FALSE(Vga().open);
  }
  EXPECT_EQ(GraphicsErrorText(0), "No error");
}

TEST_F(GraphicsScreenTest, AMissingDriverPromptsForItsPathUntilTheScreenOpens) {
  // Two missing-driver results make the game prompt twice; the third attempt uses the typed path
  // and succeeds. The first attempt is made with an empty path.
  driver.results = {-3, -3, 0};
  screenHost.Type("\r");  // an empty line retries with an empty path
  screenHost.Type("C:\\TP\\BGI\r");
  Open();
  EXPECT_EQ(driver.paths, (std::vector<std::string>{"", "", "C:\\TP\\BGI"}));
  EXPECT_TRUE(Vga().open);
  ASSERT_GE(screenHost.screens.size(), 2u);  // a wait per key typed
  const auto& first = screenHost.screens[0];
  EXPECT_EQ(TrimmedRow(first, 1), "Graphics error: Device driver file not found (VGA256.BGI)");
  EXPECT_EQ(TrimmedRow(first, 2), "Enter full path to BGI driver or type <Ctrl-Break> to quit:");
  // Each retry writes the message and prompt again below the lines already shown.
  const auto& second = screenHost.screens[1];  // after the line end and an empty line
  EXPECT_EQ(TrimmedRow(second, 3), "");
  EXPECT_EQ(TrimmedRow(second, 4), "");
  EXPECT_EQ(TrimmedRow(second, 5), "Graphics error: Device driver file not found (VGA256.BGI)");
  EXPECT_EQ(TrimmedRow(second, 6), "Enter full path to BGI driver or type <Ctrl-Break> to quit:");
}

TEST_F(GraphicsScreenTest, CtrlBreakAtThePromptEndsWith255) {
  driver.results = {-3};
  screenHost.breakWhenIdle = true;
  EXPECT_EQ(ExitStatusOf([this] { Open(); }), 255);
  EXPECT_EQ(Line(3), "^C");
  EXPECT_FALSE(Vga().open);
}

TEST_F(GraphicsScreenTest, CtrlBreakWhileOpenClosesTheScreenFirst) {
  Open();
  TypeBreak();
  EXPECT_EQ(ExitStatusOf([] { WriteText("x"); }), 255);
  EXPECT_FALSE(Vga().open);
  EXPECT_EQ(screenHost.modes, (std::vector<bool>{true, false}));
  // The screen is closed before "^C" is written, so it appears on the text screen.
  EXPECT_EQ(Line(1), "^C");  // on the text console
}

TEST_F(GraphicsScreenTest, AnyStopWhileOpenClosesTheScreenFirst) {
  Open();
  // Even a status-0 stop closes the screen.
  EXPECT_EQ(ExitStatusOf([] { ExitProgram(0, ExitKind::Error); }), 0);
  EXPECT_FALSE(Vga().open);
}

}  // namespace
}  // namespace hop
