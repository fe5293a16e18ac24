#include "host/sdl/window_host.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "app/host_core.h"
#include "core/cp437.h"
#include "host/sdl/gamepad.h"
#include "app/coach_gauge.h"
#include "host/sdl/keyboard.h"
#include "host/sdl/pace_report.h"
#include "host/sdl/quiet_stderr.h"
#include "host/sdl/screenshot.h"
#include "host/sdl/speaker.h"
#include "host/sdl/strip_pad.h"
#include "host/sdl/window_settings.h"
#include "host/sdl/window_video.h"
#include "pc/console/console.h"
#include "pc/overlay.h"
#include "pc/input_context.h"
#include "pc/render.h"
#include "pc/vga/vga.h"

namespace hop {

namespace {

using Clock = std::chrono::steady_clock;

class WindowHost final : public HostCore {
 public:
  WindowHost(std::unique_ptr<WindowVideo> video, KeyScript script, KeyRecorder recorder, bool replay,
             std::optional<std::filesystem::path> settingsFile, WindowSettings loaded,
             std::filesystem::path screenshots)
      : HostCore(std::move(script), AfterScript::RealTime, replay, std::move(recorder)),
        video_(std::move(video)),
        keyboard_(Repeat()),
        settingsFile_(std::move(settingsFile)),
        savedSettings_(loaded),
        screenshots_(std::move(screenshots)),
        coachRemembered_(loaded.coach) {
    // The coach as F2 left it last time, unless the command line asked for it.
    if (loaded.coach && HostOverlay().coach == Overlay::Coach::Off) HostOverlay().coach = Overlay::Coach::Practice;
    speaker_.emplace();
    gamepads_.emplace();
    SDL_StartTextInput();
  }

  ~WindowHost() override {
    Close();
    SDL_Quit();
  }

  void Tone(int hz) override {
    if (speaker_) speaker_->Tone(hz);
  }

  void ProgramEnding(const ProgramExit& exit) override {
    if (!Gone() && exit.kind == ExitKind::Error) WaitForAnyKeyPress();
    pace_.Print(video_ ? video_->RendererName() : "no renderer");
    Close();
  }

 private:
  // --- The plumbing of the host core ----------------------------------------

  void PumpEvents() override {
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
  }

  // Blocks until `until` or an event, whichever comes first, and handles the
  // event. Never spins: SDL sleeps in the window system's event wait.
  void Sleep(Clock::time_point until) override {
    EndNoticeIfDue();
    FollowContext();
    if (noticeUntil_) until = std::min(until, *noticeUntil_);
    const auto now = Clock::now();
    if (until <= now) return;
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(
                        std::min<Clock::duration>(until - now, kLongestSleep))
                        .count();
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, static_cast<int>(std::max<long long>(1, ms)))) HandleEvent(e);
  }

  void ShowScreen(bool blinkVisible, bool cursorVisible) override {
    EndNoticeIfDue();
    FollowContext();
    const auto began = Clock::now();
    RenderedImage picture = RenderScreen(blinkVisible, cursorVisible);
    if (Vga().open) PaintCoachGauge(picture, HostOverlay());
    video_->Show(std::move(picture));
    pace_.PictureShown(Clock::now() - began);
  }

  // Only the rows with blinking characters or the cursor are drawn again.
  void ShowBlink(bool blinkVisible, bool cursorVisible) override {
    const auto began = Clock::now();
    int first = kTextRows + 1, last = 0, rowHeight = 0;
    for (int row = 1; row <= kTextRows; ++row) {
      const auto cells = Console().cells.begin() + (row - 1) * kTextColumns;
      const bool blinks =
          std::any_of(cells, cells + kTextColumns, [](const Cell& c) { return c.attr & 0x80; });
      if (!blinks && !(Console().lineInput && row == ScreenCursorRow())) continue;
      rowHeight = RenderTextRows(video_->Picture(), row, row, blinkVisible, cursorVisible);
      first = std::min(first, row);
      last = row;
    }
    video_->ShowRows((first - 1) * rowHeight, last * rowHeight);
    pace_.PictureShown(Clock::now() - began);
  }

  void KeyWaitBegins() override {
    if (!Gone()) pace_.Stopped();
  }

  void FrameBegins(bool shown) override {
    if (shown && Vga().open) pace_.FrameShown(PresentedAt());
  }

  // --- The window ---------------------------------------------------------------

  void Close() {
    if (!video_) return;
    // The window's size and full-screen state, for the next run.
    WindowSettings opened = video_->Opened(), now = video_->Settings();
    opened.coach = savedSettings_.coach;
    now.coach = coachRemembered_;
    if (const WindowSettings keep = SettingsToKeep(savedSettings_, opened, now);
        settingsFile_ && !(keep == savedSettings_))
      if (!SaveWindowSettings(*settingsFile_, keep))
        std::fprintf(stderr, "hoplaus: cannot save the window's settings in %s\n", settingsFile_->c_str());
    SDL_StopTextInput();
    PictureGone();
    gamepads_.reset();
    speaker_.reset();
    video_.reset();
  }

  // F2: the coach on (for free practice and the trial round) or off; the
  // window keeps the choice for the next run. The window makes room for the
  // coach's words under the picture while it is on.
  void SwitchCoach() {
    Overlay& o = HostOverlay();
    o.coach = o.coach == Overlay::Coach::Off ? Overlay::Coach::Practice : Overlay::Coach::Off;
    coachRemembered_ = o.coach != Overlay::Coach::Off;
    video_->Redraw();
  }

  // One event of the window. Closing the window ends the program; at the end
  // of a program that stopped with an error, it or a key ends the wait.
  void HandleEvent(const SDL_Event& e) {
    if (!errorShownAt_ && MenuButton(e)) return;
    if (gamepads_ && !errorShownAt_ && gamepads_->Handle(e, keyboard_, Clock::now())) {
      TakeTyped();
      return;
    }
    switch (e.type) {
      case SDL_QUIT: WindowClosed(); break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE: WindowClosed(); break;
          case SDL_WINDOWEVENT_EXPOSED:
            if (video_) video_->Redraw();
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (video_) video_->Resized();
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST: keyboard_.LetGo(); break;
          default: break;
        }
        break;
      case SDL_KEYDOWN:
        if (errorShownAt_) {
          if (!e.key.repeat && !IsModifier(e.key.keysym.scancode) &&
              SDL_TICKS_PASSED(e.key.timestamp, *errorShownAt_))
            errorDismissed_ = true;
          break;
        }
        // F1 shows or hides the key strip; the game never sees it.
        if (e.key.keysym.scancode == SDL_SCANCODE_F1 && !(e.key.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_SHIFT))) {
          if (!e.key.repeat) video_->ShowStrip(!video_->StripShown());
          break;
        }
        // A replay takes no keys: Esc ends it (and the program) at once.
        if (Replay() && e.key.keysym.scancode == SDL_SCANCODE_ESCAPE) EndReplay();
        switch (keyboard_.KeyDown(e.key, Clock::now())) {
          case KeyPress::Action::FullScreen: video_->ToggleFullScreen(); break;
          case KeyPress::Action::Screenshot: {
            const auto file = SaveScreenshot(video_->Picture(), video_->WholeFactor(), screenshots_);
            ShowScreenshotNotice(file);
            break;
          }
          case KeyPress::Action::Coach: SwitchCoach(); break;
          default: break;
        }
        break;
      case SDL_KEYUP: keyboard_.KeyUp(e.key); break;
      case SDL_TEXTINPUT:
        if (!errorShownAt_) keyboard_.Text(e.text.text);
        break;
      default: break;
    }
    TakeTyped();
  }

  // The keyboard's keys (and a controller's) go to the host core; in a
  // replay a controller's Esc ends it.
  void TakeTyped() {
    for (const ScriptKey& k : keyboard_.TakeTyped()) {
      if (Replay() && !k.isBreak && k.key.ch == kKeyEsc) EndReplay();
      LiveKey(k);
    }
  }

  // F12 says what it saved, over the picture for two seconds; the file
  // itself holds only the game's screen.
  void ShowScreenshotNotice(const std::optional<std::filesystem::path>& file) {
    const bool english = CurrentLanguage() == Language::English;
    std::string text;
    if (file) {
      text = (english ? "Screenshot saved: " : "Kuvakaappaus tallennettu: ") +
             Utf8ToCp437(file->filename().string()).value_or("?");
    } else {
      text = english ? "The screenshot could not be saved" : "Kuvakaappausta ei voitu tallentaa";
    }
    video_->SetNotice(std::move(text));
    noticeUntil_ = Clock::now() + kNoticeTime;
  }
  // The strip follows the screen the game waits in and a controller's
  // place on it.
  void FollowContext() {
    if (!video_) return;
    if (auto lines = strip_.Changed()) video_->SetStripLines(std::move(*lines));
  }

  // In the menus and boards a controller presses the strip's keys.
  bool MenuButton(const SDL_Event& e) {
    if (e.type != SDL_CONTROLLERBUTTONDOWN && e.type != SDL_CONTROLLERBUTTONUP) return false;
    const bool taken =
        strip_.Button(e.cbutton, Replay(), [this](std::string_view token, bool down) { StripKey(token, down); });
    if (taken) FollowContext();
    return taken;
  }

  void EndNoticeIfDue() {
    if (!noticeUntil_ || Clock::now() < *noticeUntil_) return;
    noticeUntil_.reset();
    if (video_) video_->ClearNotice();
  }

  void WindowClosed() {
    if (errorShownAt_) {
      errorDismissed_ = true;
      return;
    }
    // The window goes at once. A replay ends there; otherwise the game takes
    // the close as it takes a key (so that a replay of the session ends at
    // the same point), racing through its waits to its next look at the
    // keyboard; main saves what it must and the host closes.
    if (video_) video_->Hide();
    PictureGone();
    keyboard_.LetGo();
    if (Replay()) ExitProgram(0, ExitKind::WindowClosed);
    ScriptKey close;
    close.isClose = true;
    LiveKey(close);
  }

  void EndReplay() {
    if (video_) video_->Hide();
    PictureGone();
    ExitProgram(0, ExitKind::WindowClosed);
  }

  // The end of a program that stopped with an error message: the message
  // stays until a key is pressed (one pressed before it was shown does not
  // count) or the window is closed.
  void WaitForAnyKeyPress() {
    keyboard_.LetGo();
    Present();
    errorShownAt_ = SDL_GetTicks();
    while (!errorDismissed_) {
      const auto now = Clock::now();
      PresentIfBlinkChanged(now);
      Sleep(std::min(NextBlinkChange(now), now + kLongestSleep));
    }
  }

  static constexpr auto kNoticeTime = std::chrono::seconds(2);

  std::unique_ptr<WindowVideo> video_;
  std::optional<Speaker> speaker_;
  std::optional<Clock::time_point> noticeUntil_;
  StripPad strip_;
  std::optional<Gamepads> gamepads_;
  Keyboard keyboard_;
  PaceReport pace_;
  // While an error message waits for a key: when it was shown (SDL ticks).
  std::optional<Uint32> errorShownAt_;
  bool errorDismissed_ = false;
  const std::optional<std::filesystem::path> settingsFile_;
  const WindowSettings savedSettings_;  // as the file has them
  const std::filesystem::path screenshots_;
  bool coachRemembered_;                // F2's choice, kept for the next run
};

// The video driver SDL chose is one that shows nothing, and nobody asked for it.
bool DriverShowsNothing() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver) return false;
  const std::string_view name(driver);
  if (name != "offscreen" && name != "dummy") return false;
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  return !asked || std::string_view(asked).find(name) == std::string_view::npos;
}

}  // namespace

std::unique_ptr<Host> MakeWindowHost(KeyScript script, WindowOptions options, WindowLostHandler lost,
                                     bool replay, KeyRecorder recorder) {
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  bool started = false;
  {
    QuietStderr quiet;  // the video back-ends it tries say why they cannot start
    started = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
  }
  if (!started) {
    std::fprintf(stderr, "hoplaus: cannot start SDL video: %s (--headless runs without a window)\n",
                 SDL_GetError());
    return nullptr;
  }
  if (DriverShowsNothing()) {
    std::fprintf(stderr, "hoplaus: no display to open the window on (--headless runs without one)\n");
    SDL_Quit();
    return nullptr;
  }
  if (std::string_view(SDL_GetCurrentVideoDriver()) == "x11") InstallX11LostHandlers(lost);
  const auto settingsFile = WindowSettingsFile();
  const WindowSettings loaded = LoadWindowSettings(settingsFile);
  WindowSettings start = loaded;
  start.fullscreen = start.fullscreen || options.fullscreen;
  auto video = WindowVideo::Open(start, options.scale, settingsFile ? &*settingsFile : nullptr);
  if (!video) {
    SDL_Quit();
    return nullptr;
  }
  return std::make_unique<WindowHost>(std::move(video), std::move(script), std::move(recorder), replay, settingsFile,
                                      loaded, ScreenshotFolder(options.gameFolder));
}

void ShowMessageWindow(const std::string& text) {
  // Not where the player asked for no display (the tests' off-screen runs).
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (asked && (std::string_view(asked).find("offscreen") != std::string_view::npos ||
                std::string_view(asked).find("dummy") != std::string_view::npos))
    return;
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, kWindowTitle, text.c_str(), nullptr);
}

}  // namespace hop
