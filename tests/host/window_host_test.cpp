// The window host under SDL's offscreen video driver and dummy audio driver
// (CTest sets both): keys pushed as SDL events arrive in the console's buffer
// as BIOS codes, each once.
#include "host/sdl/window_host.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "app/replay.h"
#include "game/input_contexts.h"
#include "host/headless/headless_host.h"
#include "host/sdl_events.h"
#include "pc/console/console.h"
#include "pc/vga/vga.h"
#include "test_support.h"

namespace hop {
namespace {

using testing::PushKeyDown;
using testing::PushKeyUp;
using testing::PushText;
using testing::PushTypedKey;

class WindowHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetConsoleDevice();
    ResetVgaDevice();
    testing::UseOffscreenWindow();
    host_ = MakeWindowHost();
    if (!host_) GTEST_SKIP() << "no SDL video driver to open a window with";
    SetHost(host_.get());
  }
  void TearDown() override {
    SetHost(nullptr);
    host_.reset();
    ResetConsoleDevice();
  }

  // Everything in the keyboard buffer, taken out.
  static std::vector<std::pair<int, int>> TakeBuffer() {
    std::vector<std::pair<int, int>> keys;
    for (const Key& k : Console().keys) keys.emplace_back(k.ch, k.scan);
    Console().keys.clear();
    return keys;
  }

  // The colour the window shows in its middle, as 0xRRGGBB.
  static Uint32 Shown() {
    SDL_Window* window = nullptr;
    for (Uint32 id = 1; id < 64 && !window; ++id) window = SDL_GetWindowFromID(id);  // the host's only window
    SDL_Renderer* renderer = window ? SDL_GetRenderer(window) : nullptr;
    if (!renderer) {
      ADD_FAILURE() << "no window to read";
      return 0;
    }
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    const SDL_Rect middle{w / 2, h / 2, 1, 1};
    Uint32 rgb = 0;
    SDL_RenderReadPixels(renderer, &middle, SDL_PIXELFORMAT_RGB888, &rgb, 4);
    return rgb & 0xFFFFFF;
  }

  std::unique_ptr<Host> host_;
};

using Keys = std::vector<std::pair<int, int>>;

TEST_F(WindowHostTest, TypedKeysArriveOnceAsCodePage437BytesOrScanCodes) {
  host_->SetKeyRepeat(60000, 10);  // no repeats during the test
  PushTypedKey(SDL_SCANCODE_A, SDLK_a, "a");
  PushTypedKey(SDL_SCANCODE_APOSTROPHE, 0xE4, "ä");
  PushTypedKey(SDL_SCANCODE_LEFTBRACKET, 0xE5, "Å");
  PushTypedKey(SDL_SCANCODE_SPACE, SDLK_SPACE, " ");
  PushTypedKey(SDL_SCANCODE_E, SDLK_e, "€");  // no code page 437 byte: ignored
  PushKeyDown(SDL_SCANCODE_RETURN, SDLK_RETURN);
  PushKeyDown(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
  PushKeyDown(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE);
  PushKeyDown(SDL_SCANCODE_TAB, SDLK_TAB);
  PushKeyDown(SDL_SCANCODE_UP, SDLK_UP);
  PushKeyDown(SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN);
  PushKeyDown(SDL_SCANCODE_DELETE, SDLK_DELETE);
  PushKeyDown(SDL_SCANCODE_F1, SDLK_F1);  // the window's own: shows or hides the key strip
  PushKeyDown(SDL_SCANCODE_F10, SDLK_F10);
  PushKeyDown(SDL_SCANCODE_KP_4, SDLK_KP_4);            // keypad without Num Lock: Left
  PushKeyDown(SDL_SCANCODE_KP_4, SDLK_KP_4, KMOD_NUM);  // with it: the digit, from its text
  PushText("4");
  host_->PollKeys();
  EXPECT_EQ((Keys{{'a', 0},
                  {0x84, 0},
                  {0x8F, 0},
                  {' ', 0},
                  {13, 0},
                  {27, 0},
                  {8, 0},
                  {9, 0},
                  {0, 72},
                  {0, 81},
                  {0, 83},
                  {0, 68},
                  {0, 75},
                  {'4', 0}}),
            TakeBuffer());
}

// A controller in the menus and boards: the D-pad moves along the strip, A
// presses the key there, B is Esc; where a name is typed, along an on-screen
// keyboard; in the jump, the controller's own keys.
TEST_F(WindowHostTest, AControllerPressesTheStripsKeysAndTypesNamesOnAnOnScreenKeyboard) {
  auto button = [](SDL_GameControllerButton b, int presses = 1) {
    for (int i = 0; i < presses; ++i)
      for (const Uint32 type : {SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLERBUTTONUP}) {
        SDL_Event e{};
        e.type = type;
        e.cbutton.which = 7;
        e.cbutton.button = static_cast<Uint8>(b);
        e.cbutton.state = type == SDL_CONTROLLERBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&e);
      }
  };
  ResetInputContext();
  EnterContext(Ctx::MainMenu);
  button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);  // from 1 to 2, Free practice
  button(SDL_CONTROLLER_BUTTON_A);
  button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, 2);  // back past the first: Backspace
  button(SDL_CONTROLLER_BUTTON_A);
  button(SDL_CONTROLLER_BUTTON_B);
  host_->PollKeys();
  EXPECT_EQ((Keys{{'2', 0}, {8, 0}, {27, 0}}), TakeBuffer());

  EnterContext(Ctx::Registration);  // the highlight starts on A again
  button(SDL_CONTROLLER_BUTTON_A);
  button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 27);  // past Z and Å: Ä
  button(SDL_CONTROLLER_BUTTON_A);
  button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, 28);  // back round the start to Enter, the last
  button(SDL_CONTROLLER_BUTTON_A);
  host_->Pause(30);  // a person's keys are typed in the game's next retrace
  host_->PollKeys();
  EXPECT_EQ((Keys{{'A', 0}, {0x8E, 0}, {13, 0}}), TakeBuffer());

  EnterContext(Ctx::Flight);  // the jump's own mapping
  button(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
  button(SDL_CONTROLLER_BUTTON_X);
  host_->Pause(30);
  host_->PollKeys();
  EXPECT_EQ((Keys{{0, 75}, {'t', 0}}), TakeBuffer());

  // A button lets go of what it pressed on the strip even when the game has
  // gone on meanwhile, here into the jump: the key does not repeat there.
  host_->SetKeyRepeat(50, 20);
  EnterContext(Ctx::MainMenu);
  const auto push = [](Uint32 type) {
    SDL_Event e{};
    e.type = type;
    e.cbutton.which = 7;
    e.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    SDL_PushEvent(&e);
  };
  push(SDL_CONTROLLERBUTTONDOWN);
  host_->Pause(30);
  host_->PollKeys();
  EnterContext(Ctx::StartPrompt);
  push(SDL_CONTROLLERBUTTONUP);
  host_->Pause(300);
  host_->PollKeys();
  EXPECT_EQ((Keys{{'1', 0}}), TakeBuffer());
  ResetInputContext();
}

TEST_F(WindowHostTest, TheWindowSystemsOwnRepeatIsIgnored) {
  host_->SetKeyRepeat(60000, 10);
  PushTypedKey(SDL_SCANCODE_X, SDLK_x, "x");
  PushTypedKey(SDL_SCANCODE_X, SDLK_x, "x", /*repeat=*/true);
  PushKeyDown(SDL_SCANCODE_LEFT, SDLK_LEFT, 0, /*repeat=*/true);
  host_->PollKeys();
  EXPECT_EQ((Keys{{'x', 0}}), TakeBuffer());
}

TEST_F(WindowHostTest, CtrlCAndCtrlBreakAreCtrlBreak) {
  for (SDL_Scancode s : {SDL_SCANCODE_C, SDL_SCANCODE_PAUSE}) {
    Console().breakPending = false;
    PushKeyDown(s, s == SDL_SCANCODE_C ? SDLK_c : SDLK_PAUSE, KMOD_LCTRL);
    host_->Pause(20);  // keys come in the game's first look in a retrace
    host_->PollKeys();
    EXPECT_TRUE(Console().breakPending) << s;
    EXPECT_TRUE(TakeBuffer().empty());
  }
}

TEST_F(WindowHostTest, TheBufferHoldsFifteenKeys) {
  host_->SetKeyRepeat(60000, 10);
  for (int i = 0; i < 20; ++i) PushTypedKey(SDL_SCANCODE_1, SDLK_1, "1");
  host_->PollKeys();
  EXPECT_EQ(15u, Console().keys.size());
}

// The emulated keyboard repeats a held key: a pause far longer than the
// delay fills the buffer; after the key is let go, nothing more comes.
TEST_F(WindowHostTest, AHeldKeyRepeatsUntilLetGo) {
  host_->SetKeyRepeat(20, 100);
  PushTypedKey(SDL_SCANCODE_Z, SDLK_z, "z");
  host_->PollKeys();  // pressed now
  host_->Pause(300);
  host_->PollKeys();
  EXPECT_EQ(15u, Console().keys.size());
  for (const Key& k : Console().keys) EXPECT_EQ('z', k.ch);
  PushKeyUp(SDL_SCANCODE_Z, SDLK_z);
  host_->PollKeys();
  TakeBuffer();
  host_->Pause(100);
  host_->PollKeys();
  EXPECT_TRUE(TakeBuffer().empty());
}

TEST_F(WindowHostTest, AKeyEndsABlockingWait) {
  PushTypedKey(SDL_SCANCODE_5, SDLK_5, "5");
  host_->WaitForKey();
  EXPECT_EQ((Keys{{'5', 0}}), TakeBuffer());
}

// The jump's frame: wait, erase the figure, move, poll the keyboard, wait,
// draw it again. Only the whole picture, the one a frame begins with, is
// shown: at once when the game has fallen behind, else at the next retrace.
// Between a frame's two waits nothing is shown, not even when the game falls
// behind there and the second wait is served a retrace of its own.
TEST_F(WindowHostTest, GraphicsFramesAreShownWholeAsTheyBegin) {
  constexpr std::uint8_t kDrawn1 = 1, kDrawn2 = 2, kErased = 3;
  constexpr Uint32 kRed = 0xFF0000, kBlue = 0x0000FF;
  Vga().open = true;
  Vga().palette[kDrawn1] = {63, 0, 0};
  Vga().palette[kDrawn2] = {0, 0, 63};
  Vga().palette[kErased] = {0, 63, 0};
  const auto paint = [](std::uint8_t colour) { Vga().frameBuffer.fill(colour); };

  paint(kDrawn1);
  WaitRetrace();  // a frame begins
  EXPECT_EQ(kRed, Shown());
  paint(kErased);
  WaitRetrace();
  EXPECT_EQ(kRed, Shown());
  paint(kDrawn2);
  WaitRetrace();  // the next frame
  EXPECT_EQ(kBlue, Shown());

  paint(kErased);
  SDL_Delay(100);  // behind, in the middle of a frame
  host_->PollKeys();
  EXPECT_EQ(kBlue, Shown());
  WaitRetrace();  // served the latest retrace, as the first of its two calls
  EXPECT_EQ(kBlue, Shown());
  paint(kDrawn1);
  WaitRetrace();
  EXPECT_EQ(kRed, Shown());
  paint(kErased);
  WaitRetrace();  // mid-frame; the retrace's third call, unless showing the last frame took long
  EXPECT_EQ(kRed, Shown());
  paint(kDrawn2);
  WaitRetrace();
  EXPECT_EQ(kBlue, Shown());

  // Drawing that is not paced by the retrace is shown every few retraces.
  WaitRetrace();
  paint(kDrawn1);
  SDL_Delay(100);
  host_->PollKeys();
  EXPECT_EQ(kRed, Shown());
}

TEST_F(WindowHostTest, ClosingTheWindowEndsTheProgram) {
  WriteLine("Venaas...");
  Vga().open = true;
  WaitRetrace();  // a frame begins: shown without trouble
  Vga().open = false;
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
  try {
    host_->PollKeys();
    FAIL() << "closing the window did not end the program";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(0, exit.status);
    EXPECT_EQ(ExitKind::WindowClosed, exit.kind);
  }
  host_->ProgramEnding(ProgramExit{0, ExitKind::WindowClosed});
}

// A program that stopped with an error keeps its message on screen until a
// key is pressed or the window is closed; either ends the wait.
TEST_F(WindowHostTest, AnErrorMessageStaysUntilAKeyOrTheWindowCloses) {
  WriteLine("Virhe");
  // A key pressed before the message was shown does not count, and showing
  // it may take long on a loaded machine: press until the wait ends.
  std::atomic<bool> ended{false};
  const Uint32 before = SDL_GetTicks();  // before the presser starts its delay
  std::thread presser([&ended] {
    SDL_Delay(150);
    while (!ended) {
      PushKeyDown(SDL_SCANCODE_SPACE, SDLK_SPACE);
      SDL_Delay(50);
    }
  });
  host_->ProgramEnding(ProgramExit{1, ExitKind::Error});
  ended = true;
  presser.join();
  EXPECT_GE(SDL_GetTicks() - before, 150u);
  EXPECT_TRUE(TakeBuffer().empty());  // the key was not the game's
}

TEST_F(WindowHostTest, ClosingTheWindowEndsTheErrorMessage) {
  WriteLine("Virhe");
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
  host_->ProgramEnding(ProgramExit{1, ExitKind::Error});  // returns, throws nothing
}

// A frame loop that falls behind: each frame takes longer than two
// retraces of real time. Frame f waits twice for the retrace, then looks at
// the keyboard; returns the frame in which a key came (taken), or -1.
int SlowFrames(int frames, int delayMs = 30, std::int64_t* retrace = nullptr) {
  for (int f = 0; f < frames; ++f) {
    WaitRetrace();
    if (delayMs > 0) SDL_Delay(delayMs);
    WaitRetrace();
    if (KeyWaiting()) {
      if (retrace) *retrace = CurrentHost().RetraceCount();
      while (KeyWaiting()) TakeKey();
      return f;
    }
  }
  return -1;
}

// A script in the window runs on the game's clock: a slow machine shows the
// frames late, but every key comes in the frame it would come in headless.
TEST(WindowGameClock, AScriptedKeyComesInItsFrameHoweverLateTheFrames) {
  testing::UseOffscreenWindow();
  ResetConsoleDevice();
  ResetVgaDevice();
  const KeyScript script = ParseKeyScript("<wait 3>a<wait 5>b<at 20>c<at 100000>d").script;
  // Where each key comes headless: the frame and the retrace.
  HeadlessHost headless(script, std::nullopt);
  SetHost(&headless);
  std::vector<std::int64_t> expected;
  for (int key = 0; key < 3; ++key) {
    std::int64_t retrace = -1;
    expected.push_back(SlowFrames(40, 0, &retrace));
    expected.push_back(retrace);
  }
  EXPECT_EQ(expected, (std::vector<std::int64_t>{3, 3, 4, 8, 11, 20}));

  ResetVgaDevice();
  auto host = MakeWindowHost(script);
  if (!host) GTEST_SKIP() << "no SDL video driver to open a window with";
  SetHost(host.get());
  Vga().open = true;
  std::vector<std::int64_t> seen;
  for (int key = 0; key < 3; ++key) {
    std::int64_t retrace = -1;
    seen.push_back(SlowFrames(40, 30, &retrace));
    seen.push_back(retrace);
  }
  EXPECT_EQ(seen, expected);
  SetHost(nullptr);
}

// Live keys in the window are recorded by the game's clock kept alongside
// real time: replayed headless, they come in the same frames.
TEST(WindowGameClock, LiveKeysAreRecordedByTheGamesClock) {
  testing::UseOffscreenWindow();
  ResetConsoleDevice();
  ResetVgaDevice();
  SessionRecording session;
  auto host = MakeWindowHost({}, {}, nullptr, false, session.Recorder());
  if (!host) GTEST_SKIP() << "no SDL video driver to open a window with";
  SetHost(host.get());
  host->SetKeyRepeat(60000, 10);
  session.Start(ReplayHeader{});
  Vga().open = true;
  std::vector<int> live;
  for (int key = 0; key < 3; ++key) {
    SlowFrames(2 + key);
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.text[0] = static_cast<char>('x' + key);
    SDL_PushEvent(&e);
    live.push_back(SlowFrames(40));
  }
  const std::string recorded = session.Text();
  session.Stop();
  SetHost(nullptr);
  host.reset();
  EXPECT_GT(live[0], -1);

  ResetConsoleDevice();
  ResetVgaDevice();
  const ReplayParse replay = ParseReplay(recorded);
  ASSERT_FALSE(replay.error) << *replay.error << "\n" << recorded;
  ASSERT_EQ(replay.replay.keys.keys.size(), 3u) << recorded;
  HeadlessHost headless(replay.replay.keys, std::nullopt);
  SetHost(&headless);
  std::vector<int> replayed;
  for (int key = 0; key < 3; ++key) {
    for (int f = 0; f < 2 + key; ++f) {
      WaitRetrace();
      WaitRetrace();
      KeyWaiting();
    }
    int frame = -1;
    for (int f = 0; f < 40 && frame < 0; ++f) {
      WaitRetrace();
      WaitRetrace();
      if (KeyWaiting()) {
        while (KeyWaiting()) TakeKey();
        frame = f;
      }
    }
    replayed.push_back(frame);
  }
  SetHost(nullptr);
  EXPECT_EQ(replayed, live) << recorded;
}

}  // namespace
}  // namespace hop
