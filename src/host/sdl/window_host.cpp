#include "host/sdl/window_host.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <deque>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string_view>

#include "host/sdl/gamepad.h"
#include "app/game_clock.h"
#include "host/sdl/keyboard.h"
#include "host/sdl/pace_report.h"
#include "host/sdl/quiet_stderr.h"
#include "host/sdl/screenshot.h"
#include "host/sdl/speaker.h"
#include "host/sdl/window_settings.h"
#include "host/sdl/window_video.h"
#include "pc/console/console.h"
#include "pc/render.h"
#include "pc/vga/vga.h"

namespace hop {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
constexpr Clock::time_point kNever = Clock::time_point::max();

constexpr std::int64_t kRetracesPerSecond = 70;
// Blinking text and the cursor change phase about twice a second.
constexpr auto kBlinkPhase = milliseconds(270);
// A game that polls the keyboard but never waits for the retrace still gets
// its picture shown, after this many retraces.
constexpr std::int64_t kPresentAtLeastEvery = 4;
// A blocking wait wakes at least this often even with nothing to do.
constexpr auto kLongestSleep = milliseconds(1000);
// The BIOS keyboard buffer's size.
constexpr std::size_t kKeyBufferSize = 15;

class WindowHost final : public Host {
 public:
  WindowHost(std::unique_ptr<WindowVideo> video, KeyScript script, KeyRecorder recorder, bool replay,
             std::optional<std::filesystem::path> settingsFile, WindowSettings loaded)
      : video_(std::move(video)),
        replay_(replay),
        onGameClock_(replay || !script.keys.empty()),
        recorder_(recorder),
        player_(std::move(script), std::move(recorder)),
        start_(Clock::now()),
        anchorAt_(start_),
        settingsFile_(std::move(settingsFile)),
        savedSettings_(loaded) {
    speaker_.emplace();
    gamepads_.emplace();
    SDL_StartTextInput();
    keyboard_.SetRepeat(500, 10.9);
  }

  ~WindowHost() override {
    Close();
    SDL_Quit();
  }

  void PollKeys() override {
    if (!closed_) {
      PumpEvents();
      keyboard_.TypeRepeats(Clock::now());
    }
    KeysDue();
    if (!closed_ && RetraceCount() - presentedAt_ >= kPresentAtLeastEvery && !HalfDrawn()) Present();
  }

  void WaitForKey() override {
    if (!closed_) {
      pace_.Stopped();
      Present();
    }
    const std::int64_t blockedAt = clock_.Retrace();
    const std::int64_t blockedAtReal = RetraceAt(Clock::now());
    for (;;) {
      if (!closed_) PumpEvents();
      const auto now = Clock::now();
      keyboard_.TypeRepeats(now);
      CollectTyped();
      Clock::time_point scriptAt = kNever;
      if (!pending_.empty()) {
        // Live keys: typed in the retrace of the game's clock that real time
        // has reached since the game blocked (at least the next one).
        clock_.KeyWait(blockedAt + RetraceAt(now) - blockedAtReal);
        KeysDue();
      } else if (const auto due = player_.NextKeyRetrace(blockedAt)) {
        // A scripted key: typed when the game's clock, paced by real time,
        // reaches its retrace.
        const auto at = Deadline(*due * GameClock::kTicksPerRetrace);
        if (now >= at) {
          clock_.KeyWait(*due);
          player_.TypeNextKey(clock_.Retrace());
          KeysDue();
        } else {
          scriptAt = at;
        }
      } else if (closed_) {
        pending_.push_back(CloseKey());
        continue;
      }
      if (!Console().keys.empty() || Console().breakPending) return;
      PresentIfBlinkChanged(now);
      Sleep(std::min({NextBlinkChange(now), keyboard_.NextRepeat(), scriptAt, now + kLongestSleep}));
    }
  }

  void KeyTaken() override { player_.KeyTaken(clock_.Retrace()); }

  // While a script is being typed (and all through a replay) the game runs
  // on the game's own clock, which real time paces but which never skips a
  // retrace; afterwards on real time, the game's clock kept alongside.
  std::int64_t RetraceCount() override { return onGameClock_ ? clock_.Retrace() : RetraceAt(Clock::now()); }

  void WaitUntilRetrace(std::int64_t n) override {
    if (!closed_) {
      const auto at = onGameClock_ ? Deadline(n * GameClock::kTicksPerRetrace) : TimeOfRetrace(n);
      for (;;) {
        PumpEvents();
        const auto now = Clock::now();
        keyboard_.TypeRepeats(now);
        if (now >= at || closed_) break;
        Sleep(std::min(at, keyboard_.NextRepeat()));
      }
    }
    if (onGameClock_) clock_.WaitUntil(n);
    if (!Vga().open && !closed_) Present();  // graphics frames are shown as they begin
  }

  // A frame is shown whole as it begins, if a retrace has begun since the
  // picture was last shown: as the retrace begins when the game keeps up,
  // at once when it has fallen behind.
  void RetraceServed(bool frameStart) override {
    if (!onGameClock_) clock_.RetraceServed();
    frameBegun_ = frameStart;
    if (frameStart && !closed_ && RetraceCount() > presentedAt_) ShowFrame();
  }

  void Pause(int ms) override {
    clock_.Pause(ms);
    if (closed_) return;
    auto now = Clock::now();
    const auto until = onGameClock_ ? Deadline(clock_.Ticks()) : now + milliseconds(ms);
    // In text mode the screen is whole now. In graphics a pause long enough
    // to be seen shows the picture when the next retrace begins, unless it
    // comes in the middle of a frame (a beep between erasing and drawing).
    Clock::time_point showAt = kNever;
    if (!Vga().open) {
      Present();
    } else if (ms >= 2 * 1000 / kRetracesPerSecond && !HalfDrawn()) {
      showAt = TimeOfRetrace(RetraceAt(now) + 1);
    }
    for (;;) {
      PumpEvents();
      now = Clock::now();
      keyboard_.TypeRepeats(now);
      if (now >= showAt) {
        Present();
        showAt = kNever;
      }
      if (now >= until || closed_) return;
      PresentIfBlinkChanged(now);
      Sleep(std::min({until, NextBlinkChange(now), keyboard_.NextRepeat(), showAt}));
    }
  }

  void Tone(int hz) override {
    if (speaker_) speaker_->Tone(hz);
  }

  bool SetKeyRepeat(int delayMs, double perSecond) override {
    return keyboard_.SetRepeat(delayMs, perSecond);
  }

  void ProgramEnding(const ProgramExit& exit) override {
    if (!closed_ && exit.kind == ExitKind::Error) WaitForAnyKeyPress();
    pace_.Print(video_ ? video_->RendererName() : "no renderer");
    Close();
  }

 private:
  // --- Time -------------------------------------------------------------

  std::int64_t RetraceAt(Clock::time_point t) const {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t - start_).count() * kRetracesPerSecond /
           1000000000;
  }
  Clock::time_point TimeOfRetrace(std::int64_t n) const {
    // A retrace years away (a script's long wait) counts as never.
    if (n > std::numeric_limits<std::int64_t>::max() / 1000000000 - 1) return kNever;
    // Rounded up, so that at this time retrace n has surely begun.
    return start_ + std::chrono::nanoseconds((n * 1000000000 + kRetracesPerSecond - 1) / kRetracesPerSecond);
  }

  // The real time at which the game's clock, paced by real time, reaches
  // `ticks`. A game that has fallen more than a retrace behind is not made
  // to catch up: its late frame shows late, and the pace starts again there.
  Clock::time_point Deadline(std::int64_t ticks) {
    constexpr std::int64_t kTicksPerSecond = kRetracesPerSecond * GameClock::kTicksPerRetrace;
    const auto at = anchorAt_ + std::chrono::nanoseconds((ticks - anchorTicks_) * 1000000000 / kTicksPerSecond);
    const auto now = Clock::now();
    if (now - at > std::chrono::nanoseconds(1000000000 / kRetracesPerSecond)) {
      anchorAt_ = now;
      anchorTicks_ = ticks;
      return now;
    }
    return at;
  }

  // Blocks until `until` or an event, whichever comes first, and handles the
  // event. Never spins: SDL sleeps in the window system's event wait.
  void Sleep(Clock::time_point until) {
    const auto now = Clock::now();
    if (until <= now) return;
    const auto ms =
        std::chrono::ceil<milliseconds>(std::min<Clock::duration>(until - now, kLongestSleep)).count();
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, static_cast<int>(std::max<long long>(1, ms)))) HandleEvent(e);
  }

  // --- The picture ---------------------------------------------------------

  bool BlinkVisible(Clock::time_point t) const { return ((t - start_) / kBlinkPhase) % 2 == 0; }

  // Text with the blink bit or a cursor on screen needs waking for the blink.
  bool BlinkMatters() const {
    if (Vga().open) return false;
    if (Console().lineInput) return true;
    return std::any_of(Console().cells.begin(), Console().cells.end(),
                       [](const Cell& c) { return c.attr & 0x80; });
  }
  Clock::time_point NextBlinkChange(Clock::time_point now) const {
    if (!BlinkMatters()) return kNever;
    return start_ + ((now - start_) / kBlinkPhase + 1) * kBlinkPhase;
  }
  void PresentIfBlinkChanged(Clock::time_point now) {
    if (BlinkVisible(now) == presentedBlink_ || !BlinkMatters()) return;
    if (shownText_ && *shownText_ == ShownTextNow()) {
      ShowBlink(now);
    } else {
      Present();
    }
  }

  // What a text picture shows besides the blink phase.
  struct ShownText {
    std::array<Cell, kTextColumns * kTextRows> cells;
    int cursorColumn, cursorRow;
    bool lineInput;
    bool operator==(const ShownText&) const = default;
  };
  static ShownText ShownTextNow() {
    return {Console().cells, ScreenCursorColumn(), ScreenCursorRow(), Console().lineInput};
  }

  // Nothing but the blink phase changed since the text screen was shown:
  // only the rows with blinking characters or the cursor are drawn again.
  void ShowBlink(Clock::time_point now) {
    presentedAt_ = RetraceAt(now);
    presentedBlink_ = BlinkVisible(now);
    const bool cursor = Console().lineInput && presentedBlink_;
    int first = kTextRows + 1, last = 0, rowHeight = 0;
    for (int row = 1; row <= kTextRows; ++row) {
      const auto cells = Console().cells.begin() + (row - 1) * kTextColumns;
      const bool blinks =
          std::any_of(cells, cells + kTextColumns, [](const Cell& c) { return c.attr & 0x80; });
      if (!blinks && !(Console().lineInput && row == ScreenCursorRow())) continue;
      rowHeight = RenderTextRows(video_->Picture(), row, row, presentedBlink_, cursor);
      first = std::min(first, row);
      last = row;
    }
    video_->ShowRows((first - 1) * rowHeight, last * rowHeight);
    pace_.PictureShown(Clock::now() - now);
  }

  // From the first retrace wait of a graphics frame until the second has
  // been served, the figure may be erased and not yet drawn again: that
  // picture is never shown.
  bool HalfDrawn() const { return Vga().open && frameBegun_; }

  void ShowFrame() {
    Present();
    if (Vga().open) pace_.FrameShown(presentedAt_);
  }

  // Renders the emulated screen and shows it.
  void Present() {
    if (closed_) return;
    const auto now = Clock::now();
    presentedAt_ = RetraceCount();
    presentedBlink_ = BlinkVisible(now);
    const bool cursor = Console().lineInput && !Vga().open && presentedBlink_;
    video_->Show(RenderScreen(presentedBlink_, cursor));
    if (Vga().open) {
      shownText_.reset();
    } else {
      shownText_ = ShownTextNow();
    }
    pace_.PictureShown(Clock::now() - now);
  }

  void Close() {
    if (!video_) return;
    // The window's size and full-screen state, for the next run.
    if (const WindowSettings now = video_->Settings(); settingsFile_ && !(now == savedSettings_))
      if (!SaveWindowSettings(*settingsFile_, now))
        std::fprintf(stderr, "hoplaus: cannot save the window's settings in %s\n", settingsFile_->c_str());
    SDL_StopTextInput();
    closed_ = true;
    gamepads_.reset();
    speaker_.reset();
    video_.reset();
  }

  // --- Events ---------------------------------------------------------------

  void PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
  }

  // One event of the window. Closing the window ends the program; at the end
  // of a program that stopped with an error, it or a key ends the wait.
  void HandleEvent(const SDL_Event& e) {
    if (gamepads_ && !errorShownAt_ && gamepads_->Handle(e, keyboard_, Clock::now())) return;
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
        // A replay takes no keys: Esc ends it (and the program) at once.
        if (replay_ && e.key.keysym.scancode == SDL_SCANCODE_ESCAPE) EndReplay();
        switch (keyboard_.KeyDown(e.key, Clock::now())) {
          case KeyPress::Action::FullScreen: video_->ToggleFullScreen(); break;
          case KeyPress::Action::Screenshot:
            SaveScreenshot(video_->Picture(), video_->WholeFactor(), ScreenshotFolder());
            break;
          default: break;
        }
        break;
      case SDL_KEYUP: keyboard_.KeyUp(e.key); break;
      case SDL_TEXTINPUT:
        if (!errorShownAt_) keyboard_.Text(e.text.text);
        break;
      default: break;
    }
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
    closed_ = true;
    keyboard_.LetGo();
    if (replay_) ExitProgram(0, ExitKind::WindowClosed);
    pending_.push_back(CloseKey());
  }

  void EndReplay() {
    if (video_) video_->Hide();
    closed_ = true;
    ExitProgram(0, ExitKind::WindowClosed);
  }

  static ScriptKey CloseKey() {
    ScriptKey k;
    k.isClose = true;
    return k;
  }

  // The keyboard's keys (and a controller's) wait here for the game's next
  // look at the keyboard; while a script is typed only Ctrl-Break is kept,
  // and in a replay Esc ends it.
  void CollectTyped() {
    for (const ScriptKey& k : keyboard_.TakeTyped()) {
      if (replay_ && !k.isBreak && k.key.ch == kKeyEsc) EndReplay();  // a controller's Esc
      if (!onGameClock_ || k.isBreak) pending_.push_back(k);
    }
  }

  // The keys due where the game looks at the keyboard (PollKeys, or a
  // blocking wait that got its key). Live keys are typed in the first look
  // of each retrace of the game's clock, each recorded at that retrace: a
  // replay types them in the same look, wherever it runs.
  void KeysDue() {
    CollectTyped();
    const std::int64_t now = clock_.Retrace();
    if (now > lookedAt_ && !pending_.empty()) {
      std::deque<ScriptKey> keys;
      keys.swap(pending_);
      for (const ScriptKey& k : keys) {
        if (!k.isClose && !k.isBreak && Console().keys.size() >= kKeyBufferSize) continue;  // dropped
        if (recorder_) recorder_(k, now);
        if (k.isClose) ExitProgram(0, ExitKind::WindowClosed);
        if (k.isBreak)
          TypeBreak();
        else
          TypeKey(k.key);
      }
    }
    lookedAt_ = now;
    player_.TypeDueKeys(now);
    if (onGameClock_ && !replay_ && player_.Exhausted()) {
      // The script is typed: real time takes over, and the game's clock
      // follows the retraces the game has been served so far.
      onGameClock_ = false;
      clock_.FollowServed(Vga().servedRetrace, Vga().servedCalls);
    }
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

  std::unique_ptr<WindowVideo> video_;
  std::optional<Speaker> speaker_;
  std::optional<Gamepads> gamepads_;
  Keyboard keyboard_;
  PaceReport pace_;
  const bool replay_;
  bool onGameClock_;
  KeyRecorder recorder_;
  KeyScriptPlayer player_;
  // The game's clock: the one the game runs on while a script is typed,
  // kept alongside real time afterwards; the keys are recorded by it.
  GameClock clock_;
  std::deque<ScriptKey> pending_;  // live keys not yet typed
  std::int64_t lookedAt_ = -1;     // the game clock's retrace when the game last looked
  const Clock::time_point start_;
  // Pacing the game's clock: retrace ticks anchorTicks_ is due at anchorAt_.
  Clock::time_point anchorAt_;
  std::int64_t anchorTicks_ = 0;
  std::int64_t presentedAt_ = -1;
  bool presentedBlink_ = true;
  std::optional<ShownText> shownText_;  // what the text picture shown holds
  // The last WaitRetrace began a frame (see HalfDrawn).
  bool frameBegun_ = false;
  bool closed_ = false;
  // While an error message waits for a key: when it was shown (SDL ticks).
  std::optional<Uint32> errorShownAt_;
  bool errorDismissed_ = false;
  const std::optional<std::filesystem::path> settingsFile_;
  const WindowSettings savedSettings_;  // as the file has them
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
  auto video = WindowVideo::Open(start, options.scale);
  if (!video) {
    SDL_Quit();
    return nullptr;
  }
  return std::make_unique<WindowHost>(std::move(video), std::move(script), std::move(recorder), replay, settingsFile,
                                      loaded);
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
