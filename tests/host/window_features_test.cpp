// The window's own features on SDL's offscreen video driver: screenshots,
// whole-pixel scaling, the settings it remembers, game controllers.
#include <SDL.h>
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "core/files.h"
#include "host/headless/snapshot.h"
#include "host/sdl/coach_strip.h"
#include "host/sdl/screenshot.h"
#include "host/sdl/window_host.h"
#include "host/sdl/window_settings.h"
#include "host/sdl/window_video.h"
#include "host/sdl_events.h"
#include "pc/console/console.h"
#include "pc/overlay.h"
#include "pc/vga/vga.h"
#include "test_support.h"

namespace hop {
namespace {

using testing::PushKeyDown;

RenderedImage ReadPng(const std::filesystem::path& file) {
  RenderedImage image;
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, file.c_str())) return image;
  png.format = PNG_FORMAT_RGB;
  image.rgb.resize(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr)) return {};
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  return image;
}

// `large` shows `small` with every dot made factor × factor dots.
::testing::AssertionResult WholePixels(const RenderedImage& small, const RenderedImage& large, int factor) {
  if (large.width != small.width * factor || large.height != small.height * factor)
    return ::testing::AssertionFailure() << large.width << "x" << large.height << " is not " << factor
                                         << " times " << small.width << "x" << small.height;
  for (int y = 0; y < large.height; ++y)
    for (int x = 0; x < large.width; ++x)
      for (int c = 0; c < 3; ++c)
        if (large.rgb[(static_cast<std::size_t>(y) * large.width + x) * 3 + c] !=
            small.rgb[(static_cast<std::size_t>(y / factor) * small.width + x / factor) * 3 + c])
          return ::testing::AssertionFailure() << "dot " << x << "," << y << " differs";
  return ::testing::AssertionSuccess();
}

class WindowFeaturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetConsoleDevice();
    ResetVgaDevice();
    testing::UseOffscreenWindow();
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_PICTURES_DIR"})
      if (const char* old = std::getenv(name)) saved_.emplace_back(name, old);
    setenv("XDG_CONFIG_HOME", (dir_.Path() / "config").c_str(), 1);
    setenv("XDG_PICTURES_DIR", (dir_.Path() / "pictures").c_str(), 1);
  }
  void TearDown() override {
    SetHost(nullptr);
    host_.reset();
    ResetConsoleDevice();
    ResetVgaDevice();
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_PICTURES_DIR");
    for (const auto& [name, value] : saved_) setenv(name.c_str(), value.c_str(), 1);
  }

  bool Open(WindowOptions options = {}) {
    host_ = MakeWindowHost({}, options);
    if (host_) SetHost(host_.get());
    return host_ != nullptr;
  }
  void Close() {
    host_->ProgramEnding(ProgramExit{0, ExitKind::Normal});
    SetHost(nullptr);
    host_.reset();
  }

  static SDL_Window* TheWindow() {
    SDL_Window* window = nullptr;
    for (Uint32 id = 1; id < 64 && !window; ++id) window = SDL_GetWindowFromID(id);
    return window;
  }
  // What the window shows, whole.
  static RenderedImage Shown() {
    SDL_Renderer* renderer = SDL_GetRenderer(TheWindow());
    RenderedImage image;
    SDL_GetRendererOutputSize(renderer, &image.width, &image.height);
    image.rgb.resize(static_cast<std::size_t>(image.width) * image.height * 3);
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB24, image.rgb.data(), image.width * 3);
    return image;
  }
  static RenderedImage Crop(const RenderedImage& image, int x0, int y0, int w, int h) {
    RenderedImage out{w, h, {}};
    for (int y = y0; y < y0 + h; ++y) {
      const auto* row = image.rgb.data() + (static_cast<std::size_t>(y) * image.width + x0) * 3;
      out.rgb.insert(out.rgb.end(), row, row + static_cast<std::size_t>(w) * 3);
    }
    return out;
  }
  // The graphics screen open (or not), with a picture of many colours.
  static void PaintGraphics(bool open) {
    Vga().open = open;
    if (!open) return;
    for (int i = 0; i < 256; ++i)
      Vga().palette[i] = {static_cast<std::uint8_t>(i % 64), static_cast<std::uint8_t>(i * 3 % 64),
                          static_cast<std::uint8_t>(i * 7 % 64)};
    for (std::size_t i = 0; i < Vga().frameBuffer.size(); ++i)
      Vga().frameBuffer[i] = static_cast<std::uint8_t>((i % 320 / 8 + i / 320 / 8 * 7) % 256);
  }
  std::vector<std::filesystem::path> Pictures() const {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.Path() / "pictures", ec))
      files.push_back(entry.path());
    return files;
  }

  testing::TempGameDir dir_;
  std::vector<std::pair<std::string, std::string>> saved_;
  std::unique_ptr<Host> host_;
};

// F12 saves the screen as the headless snapshot shows it, enlarged by a
// whole number; the game never sees the key. A notice over the picture says
// so for two seconds, in the window only, never in the file.
TEST_F(WindowFeaturesTest, TheScreenshotKeySavesWhatTheSnapshotShowsInWholePixels) {
  if (!Open()) GTEST_SKIP() << "no SDL video driver to open a window with";
  struct Case {
    bool graphics;
    int factor;  // in the 960×720 window
  } cases[] = {{false, 1}, {true, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.graphics ? "graphics" : "text");
    ResetConsoleDevice();
    WriteLine("M\x84kihyppy: \x8e\x99\x8f \xb0\xb1\xb2 \xda\xc4\xbf");  // code page 437
    PaintGraphics(c.graphics);
    host_->Pause(100);  // shown
    const auto snapshots = dir_.Path() / (c.graphics ? "graphics" : "text");
    std::filesystem::create_directories(snapshots);
    ASSERT_TRUE(WriteSnapshot(snapshots, 1, 0, "key"));
    for (const auto& f : Pictures()) std::filesystem::remove(f);
    PushKeyDown(SDL_SCANCODE_F12, SDLK_F12);
    host_->PollKeys();
    EXPECT_TRUE(Console().keys.empty());
    const auto files = Pictures();
    ASSERT_EQ(1u, files.size());
    EXPECT_EQ(".png", files[0].extension());
    EXPECT_TRUE(WholePixels(ReadPng(snapshots / "0001.png"), ReadPng(files[0]), c.factor));

    const RenderedImage withNotice = Shown();
    host_->Pause(2100);
    const RenderedImage after = Shown();
    const int noticeHeight = 12 * std::max(1, after.height / 300);
    EXPECT_NE(Crop(withNotice, 0, 0, after.width, noticeHeight).rgb, Crop(after, 0, 0, after.width, noticeHeight).rgb);
    EXPECT_EQ(Crop(withNotice, 0, noticeHeight, after.width, after.height - noticeHeight).rgb,
              Crop(after, 0, noticeHeight, after.width, after.height - noticeHeight).rgb);
    Vga().open = false;
  }
}

// During a replay the game directory is a scratch copy that goes with it:
// screenshots go to the player's own game folder. A name already taken,
// even by a link to nowhere, is passed over, and nothing is written
// through the link.
TEST_F(WindowFeaturesTest, ScreenshotsGoToThePlayersFolderUnderAFreeName) {
  unsetenv("XDG_PICTURES_DIR");
  const auto folder = dir_.Path() / "players";
  std::filesystem::create_directories(folder);
  const std::filesystem::path gameDirectory = GameDirectory();
  SetGameDirectory(dir_.Path() / "scratch");
  if (!Open(WindowOptions{false, 0, folder})) GTEST_SKIP() << "no SDL video driver to open a window with";
  // Links at the names of the next few seconds.
  char stamp[32];
  for (std::time_t t = std::time(nullptr); t < std::time(nullptr) + 3; ++t) {
    std::tm local{};
    localtime_r(&t, &local);
    std::strftime(stamp, sizeof stamp, "hoplaus-%Y%m%d-%H%M%S.png", &local);
    std::filesystem::create_symlink(dir_.Path() / ("planted-" + std::to_string(t)), folder / stamp);
  }
  PaintGraphics(true);
  host_->Pause(100);
  PushKeyDown(SDL_SCANCODE_F12, SDLK_F12);
  host_->PollKeys();
  std::vector<std::filesystem::path> pngs;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (!e.is_symlink()) pngs.push_back(e.path());
  ASSERT_EQ(1u, pngs.size());
  EXPECT_NE(std::string::npos, pngs[0].filename().string().find("-2.png")) << pngs[0];
  EXPECT_EQ(960, ReadPng(pngs[0]).width);
  for (const auto& e : std::filesystem::directory_iterator(dir_.Path()))
    EXPECT_FALSE(e.path().filename().string().starts_with("planted-")) << e.path();
  EXPECT_FALSE(std::filesystem::exists(dir_.Path() / "scratch"));
  Vga().open = false;
  SetGameDirectory(gameDirectory);
}

// --scale 3: a window of 960×600 showing the graphics screen in whole
// pixels (and the key strip's band below it until F1 hides it); the text
// screen, by the largest whole number that fits, in the middle, on black.
TEST_F(WindowFeaturesTest, AWholePixelScale) {
  if (!Open(WindowOptions{false, 3})) GTEST_SKIP() << "no SDL video driver to open a window with";
  PaintGraphics(true);
  host_->Pause(100);  // long enough to be shown
  RenderedImage shown = Shown();
  ASSERT_EQ(960, shown.width);
  ASSERT_EQ(624, shown.height);
  EXPECT_TRUE(WholePixels(RenderScreen(true, false), Crop(shown, 0, 0, 960, 600), 3));
  PushKeyDown(SDL_SCANCODE_F1, SDLK_F1);
  host_->PollKeys();
  EXPECT_TRUE(Console().keys.empty());
  host_->Pause(100);
  shown = Shown();
  ASSERT_EQ(960, shown.width);
  ASSERT_EQ(600, shown.height);
  EXPECT_TRUE(WholePixels(RenderScreen(true, false), shown, 3));

  Vga().open = false;
  WriteLine("Tekstiruutu");
  host_->Pause(20);
  shown = Shown();
  EXPECT_TRUE(WholePixels(RenderScreen(true, false), Crop(shown, 120, 100, 720, 400), 1));
  EXPECT_TRUE(WholePixels(RenderedImage{120, 100, std::vector<std::uint8_t>(120 * 100 * 3, 0)},
                          Crop(shown, 0, 0, 120, 100), 1));
}

// The window's size and full-screen state, as the player changes them, are
// kept in the settings file, written only when they changed; what the
// command line asked for (--fullscreen, --scale) is for that run only.
TEST_F(WindowFeaturesTest, TheWindowRemembersWhatThePlayerChanged) {
  const auto file = WindowSettingsFile();
  ASSERT_TRUE(file);
  EXPECT_EQ(dir_.Path() / "config" / "pemmari-hoplaus" / "window.conf", *file);
  if (!Open()) GTEST_SKIP() << "no SDL video driver to open a window with";
  Close();
  EXPECT_FALSE(std::filesystem::exists(*file));  // nothing changed

  // The key strip, hidden by F1, stays hidden; the size kept is the
  // picture's, without the strip's band.
  ASSERT_TRUE(Open());
  PushKeyDown(SDL_SCANCODE_F1, SDLK_F1);
  host_->PollKeys();
  SDL_SetWindowSize(TheWindow(), 800, 500);
  host_->PollKeys();
  Close();
  EXPECT_EQ((WindowSettings{800, 500, false, false}), LoadWindowSettings(file));

  for (const WindowOptions& options : {WindowOptions{true, 0}, WindowOptions{false, 16}}) {
    ASSERT_TRUE(Open(options));
    EXPECT_EQ(options.fullscreen, (SDL_GetWindowFlags(TheWindow()) & SDL_WINDOW_FULLSCREEN) != 0);
    Close();
    EXPECT_EQ((WindowSettings{800, 500, false, false}), LoadWindowSettings(file)) << options.scale;
  }

  ASSERT_TRUE(Open());
  PushKeyDown(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT);  // full screen
  host_->PollKeys();
  EXPECT_TRUE(SDL_GetWindowFlags(TheWindow()) & SDL_WINDOW_FULLSCREEN);
  Close();
  EXPECT_EQ((WindowSettings{800, 500, true, false}), LoadWindowSettings(file));
  ASSERT_TRUE(Open());
  EXPECT_TRUE(SDL_GetWindowFlags(TheWindow()) & SDL_WINDOW_FULLSCREEN);  // started so
  Close();
}

// F2 switches the coach on and off and the window keeps the choice for the
// next run. With it on, the window keeps a strip under the picture for the
// coach's words and paints the in-run's gauge into the picture it shows,
// never into the emulated screen.
TEST_F(WindowFeaturesTest, F2SwitchesTheCoachAndTheWindowKeepsIt) {
  const auto file = WindowSettingsFile();
  if (!Open()) GTEST_SKIP() << "no SDL video driver to open a window with";
  PushKeyDown(SDL_SCANCODE_F2, SDLK_F2);
  host_->PollKeys();
  EXPECT_EQ(HostOverlay().coach, Overlay::Coach::Practice);
  Close();
  EXPECT_TRUE(LoadWindowSettings(file).coach);

  HostOverlay().coach = Overlay::Coach::Off;
  ASSERT_TRUE(Open());
  EXPECT_EQ(HostOverlay().coach, Overlay::Coach::Practice);  // brought back
  PaintGraphics(true);
  const auto screen = Vga().frameBuffer;
  HostOverlay().gauge = true;
  HostOverlay().edge = 50;
  HostOverlay().opens = 20;
  HostOverlay().first = HostOverlay().best = 40;
  HostOverlay().last = 41;
  HostOverlay().frame = 30;
  HostOverlay().lines = {"Ponnistus 3 ruutua liian aikaisin: 90 m, parhaalla hetkellä 119 m."};
  host_->Pause(100);  // shown
  const RenderedImage withWords = Shown();
  EXPECT_TRUE(Vga().frameBuffer == screen);
  // The words are written under the picture: the window's rows above the
  // strip kept for them are as they were without them.
  HostOverlay().lines.clear();
  host_->Pause(100);
  const RenderedImage without = Shown();
  ASSERT_EQ(withWords.rgb.size(), without.rgb.size());
  const std::size_t row = static_cast<std::size_t>(withWords.width) * 3;
  const auto firstChange = std::mismatch(withWords.rgb.begin(), withWords.rgb.end(), without.rgb.begin()).first;
  ASSERT_NE(firstChange, withWords.rgb.end());
  const int changedRow = static_cast<int>((firstChange - withWords.rgb.begin()) / static_cast<std::ptrdiff_t>(row));
  EXPECT_GE(changedRow, withWords.height - CoachStripHeight(withWords.width) - withWords.height / 10);

  PushKeyDown(SDL_SCANCODE_F2, SDLK_F2);
  host_->PollKeys();
  EXPECT_EQ(HostOverlay().coach, Overlay::Coach::Off);
  Close();
  EXPECT_FALSE(LoadWindowSettings(file).coach);
  HostOverlay() = Overlay{};
}

// A remembered size larger than the display (a hand-edited file, another
// screen) opens a window no larger than the display.
TEST_F(WindowFeaturesTest, AHugeRememberedSizeIsCutToTheDisplay) {
  const auto file = WindowSettingsFile();
  ASSERT_TRUE(file && SaveWindowSettings(*file, {16384, 16384, false}));
  if (!Open()) GTEST_SKIP() << "no SDL video driver to open a window with";
  SDL_Rect display{};
  ASSERT_EQ(0, SDL_GetDisplayBounds(0, &display)) << SDL_GetError();
  int w = 0, h = 0;
  SDL_GetWindowSize(TheWindow(), &w, &h);
  EXPECT_LE(w, display.w);
  EXPECT_LE(h, display.h);
  Close();
  EXPECT_EQ((WindowSettings{16384, 16384, false}), LoadWindowSettings(file));  // the player's file stays
}

// What cannot be read as a size (no file, a folder in its place, words, a
// size out of range) opens the window at its default size, the key strip's
// band under the picture, as a new player sees it; the file stays as it was.
TEST_F(WindowFeaturesTest, AWindowWithoutAUsableRememberedSizeOpensAtTheDefaultSize) {
  const auto file = WindowSettingsFile();
  ASSERT_TRUE(file);
  const WindowSettings defaults;
  const struct {
    const char* what;
    std::optional<std::string> text;  // none: no file; "/": a folder in its place
  } cases[] = {
      {"no file", std::nullopt},
      {"a folder", "/"},
      {"words", "width=wide\nheight=\nfull screen, please\n"},
      {"too small", "width=100\nheight=50\n"},
      {"too large to be a size", "width=99999\nheight=-720\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(*file);
    std::filesystem::create_directories(file->parent_path());
    if (c.text == "/") {
      std::filesystem::create_directory(*file);
    } else if (c.text) {
      ASSERT_FALSE(WriteFileAtomically(*file, *c.text));
    }
    if (!Open()) GTEST_SKIP() << "no SDL video driver to open a window with";
    SDL_Rect display{};
    ASSERT_EQ(0, SDL_GetDisplayBounds(0, &display)) << SDL_GetError();
    if (display.w < defaults.width || display.h < HeightWithStrip(defaults.height))
      GTEST_SKIP() << "a display of " << display.w << "x" << display.h << " is smaller than the default window";
    int w = 0, h = 0;
    SDL_GetWindowSize(TheWindow(), &w, &h);
    EXPECT_EQ(w, defaults.width);
    EXPECT_EQ(h, HeightWithStrip(defaults.height));
    Close();
    if (!c.text)
      EXPECT_FALSE(std::filesystem::exists(*file));  // nothing changed, nothing written
    else if (c.text == "/")
      EXPECT_TRUE(std::filesystem::is_directory(*file));
    else
      EXPECT_EQ(testing::ReadFile(*file), *c.text);
  }
}

// A controller plugged in while the game runs types the game's keys; a held
// button repeats like a held key, and the stick presses the arrows.
TEST_F(WindowFeaturesTest, AControllerTypesTheGamesKeys) {
  // The offscreen window never has the focus; a controller is heard anyway.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  if (!Open()) GTEST_SKIP() << "no SDL video driver to open a window with";
  host_->SetKeyRepeat(60000, 10);  // no repeats until asked for
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                              SDL_CONTROLLER_BUTTON_MAX, 0);
  if (index < 0) GTEST_SKIP() << "no virtual joystick: " << SDL_GetError();
  SDL_Joystick* pad = SDL_JoystickOpen(index);
  ASSERT_TRUE(pad) << SDL_GetError();
  host_->PollKeys();  // plugged in
  // Keys reach the buffer where the game looks at the keyboard in a retrace
  // of its clock after they came.
  const auto look = [&] {
    host_->Pause(15);
    host_->PollKeys();
  };
  const auto press = [&](int button) {
    SDL_JoystickSetVirtualButton(pad, button, 1);
    host_->PollKeys();
    SDL_JoystickSetVirtualButton(pad, button, 0);
    host_->PollKeys();
    look();
  };
  const struct {
    SDL_GameControllerButton button;
    int ch, scan;
  } buttons[] = {
      {SDL_CONTROLLER_BUTTON_A, 13, 0},
      {SDL_CONTROLLER_BUTTON_B, 27, 0},
      {SDL_CONTROLLER_BUTTON_X, 't', 0},
      {SDL_CONTROLLER_BUTTON_Y, 'r', 0},
      {SDL_CONTROLLER_BUTTON_START, 13, 0},
      {SDL_CONTROLLER_BUTTON_BACK, 27, 0},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, 0, 72},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0, 80},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0, 75},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0, 77},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, -1, -1},  // types nothing
  };
  for (const auto& b : buttons) {
    SCOPED_TRACE(SDL_GameControllerGetStringForButton(b.button));
    Console().keys.clear();
    press(b.button);
    if (b.ch < 0) {
      EXPECT_TRUE(Console().keys.empty());
      continue;
    }
    ASSERT_EQ(1u, Console().keys.size());
    EXPECT_EQ(b.ch, Console().keys[0].ch);
    EXPECT_EQ(b.scan, Console().keys[0].scan);
  }

  // The left stick: past half its travel an arrow, back to the middle nothing.
  const struct {
    SDL_GameControllerAxis axis;
    Sint16 value;
    int scan;
  } sticks[] = {{SDL_CONTROLLER_AXIS_LEFTX, -30000, 75},
                {SDL_CONTROLLER_AXIS_LEFTX, 30000, 77},
                {SDL_CONTROLLER_AXIS_LEFTY, -30000, 72},
                {SDL_CONTROLLER_AXIS_LEFTY, 30000, 80},
                {SDL_CONTROLLER_AXIS_LEFTX, 5000, -1}};
  for (const auto& s : sticks) {
    Console().keys.clear();
    SDL_JoystickSetVirtualAxis(pad, s.axis, s.value);
    host_->PollKeys();
    SDL_JoystickSetVirtualAxis(pad, s.axis, 0);
    host_->PollKeys();
    look();
    if (s.scan < 0) {
      EXPECT_TRUE(Console().keys.empty());
      continue;
    }
    ASSERT_EQ(1u, Console().keys.size()) << s.value;
    EXPECT_EQ(s.scan, Console().keys[0].scan);
  }

  // Held, it repeats; let go, it stops.
  Console().keys.clear();
  host_->SetKeyRepeat(20, 100);
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1);
  host_->PollKeys();
  for (int i = 0; i < 7; ++i) look();
  EXPECT_GE(Console().keys.size(), 5u);
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0);
  host_->PollKeys();
  look();
  Console().keys.clear();
  for (int i = 0; i < 4; ++i) look();
  EXPECT_TRUE(Console().keys.empty());

  // Unplugged, and plugged in again.
  SDL_JoystickClose(pad);
  ASSERT_EQ(0, SDL_JoystickDetachVirtual(index)) << SDL_GetError();
  host_->PollKeys();
  const int again = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                              SDL_CONTROLLER_BUTTON_MAX, 0);
  pad = SDL_JoystickOpen(again);
  ASSERT_TRUE(pad);
  host_->PollKeys();
  Console().keys.clear();
  press(SDL_CONTROLLER_BUTTON_A);
  EXPECT_EQ(1u, Console().keys.size());
  SDL_JoystickClose(pad);
  SDL_JoystickDetachVirtual(again);
}

// While the game waits and only the cursor and blinking characters change,
// only their rows are drawn again; the window shows what drawing the whole
// screen in that phase gives.
TEST_F(WindowFeaturesTest, TheBlinkRedrawsOnlyWhatChangesAndShowsTheWholeScreen) {
  if (!Open(WindowOptions{false, 3})) GTEST_SKIP() << "no SDL video driver to open a window with";
  WriteLine("Nimi:");
  Console().attribute = 0x8E;
  WriteLine("vilkkuu");
  Console().attribute = 0x07;
  WriteText("Pituus: ");
  Console().lineInput = true;
  host_->Pause(10);  // shown whole
  const RenderedImage phases[2] = {RenderScreen(true, true), RenderScreen(false, false)};
  std::set<int> seen;
  for (int i = 0; i < 6; ++i) {
    host_->Pause(100);
    const RenderedImage shown = Crop(Shown(), 120, 100, 720, 400);
    const bool first = WholePixels(phases[0], shown, 1), second = WholePixels(phases[1], shown, 1);
    EXPECT_TRUE(first || second) << "after " << (i + 1) * 100 << " ms";
    seen.insert(first ? 0 : 1);
  }
  EXPECT_EQ(2u, seen.size());  // both phases were shown
  Console().lineInput = false;
}

TEST(WindowSettingsTest, ReadsWhatItCanAndKeepsTheDefaultsForTheRest) {
  const struct {
    const char* text;
    WindowSettings expected;
  } cases[] = {
      {"width=1024\nheight=768\nfullscreen=1\nstrip=0\n", {1024, 768, true, false}},
      {"coach=1\n", {960, 720, false, true, true}},
      {"fullscreen=0\r\nwidth=640\r\n", {640, 720, false}},
      {"", {}},
      {"width=10\nheight=-5\nfullscreen=2\n", {}},  // out of range
      {"width=12ab\nheight\n=3\nnonsense\n", {}},
      {"height=99999999999999\n", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.expected, ParseWindowSettings(c.text)) << c.text;
  const WindowSettings s{1280, 800, true, false, true};
  EXPECT_EQ(s, ParseWindowSettings(FormatWindowSettings(s)));
}

TEST(WindowSettingsTest, KeepsOnlyWhatChangedSinceTheWindowOpened) {
  const WindowSettings file{800, 500, false};
  const struct {
    WindowSettings opened, now, kept;
  } cases[] = {
      {{5120, 3200, false}, {5120, 3200, false}, file},               // --scale 16
      {{800, 500, true}, {800, 500, true}, file},                     // --fullscreen
      {{800, 500, true}, {800, 500, false}, file},                    // --fullscreen, then Alt+Enter
      {{800, 500, false}, {800, 500, true}, {800, 500, true}},        // Alt+Enter
      {{5120, 3200, false}, {1000, 700, false}, {1000, 700, false}},  // resized by the player
  };
  for (const auto& c : cases) EXPECT_EQ(c.kept, SettingsToKeep(file, c.opened, c.now));
}

TEST(WindowSettingsTest, AFileThatCannotBeWrittenLeavesTheOldOne) {
  testing::TempGameDir dir;
  const auto file = dir.Path() / "cfg" / "window.conf";
  ASSERT_TRUE(SaveWindowSettings(file, {1000, 700, false}));
  EXPECT_EQ((WindowSettings{1000, 700, false}), LoadWindowSettings(file));
  EXPECT_EQ(1,
            std::distance(std::filesystem::directory_iterator(dir.Path() / "cfg"), {}));  // no temporary left
  dir.Write("plain", "x");
  EXPECT_FALSE(SaveWindowSettings(dir.Path() / "plain" / "window.conf", {1000, 700, false}));
}

}  // namespace
}  // namespace hop
