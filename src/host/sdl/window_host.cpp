#include "host/sdl/window_host.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include <deque>

#include "app/game_clock.h"
#include "app/key_script.h"
#include "core/cp437.h"
#include "host/sdl/screen_scaler.h"
#include "pc/console/console.h"
#include "pc/render.h"
#include "pc/vga/vga.h"

namespace hop {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
constexpr Clock::time_point kNever = Clock::time_point::max();

constexpr char kTitle[] = "Pemmari Hoplaus";
constexpr int kStartWidth = 960;
constexpr int kStartHeight = 720;
constexpr std::int64_t kRetracesPerSecond = 70;
// Blinking text and the cursor change phase about twice a second.
constexpr auto kBlinkPhase = milliseconds(270);
// The BIOS keyboard buffer's size.
constexpr std::size_t kKeyBufferSize = 15;
// A game that polls the keyboard but never waits for the retrace still gets
// its picture shown, after this many retraces.
constexpr std::int64_t kPresentAtLeastEvery = 4;
// A blocking wait wakes at least this often even with nothing to do.
constexpr auto kLongestSleep = milliseconds(1000);

// The PC speaker: a square wave made in SDL's audio callback. A tone shorter
// than one audio buffer (the 10 ms beep) still sounds for its whole length.
class Speaker {
 public:
  Speaker() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;  // no audio: silence
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = &Speaker::Callback;
    want.userdata = this;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return;
    }
    rate_ = have.freq;
    SDL_PauseAudioDevice(device_, 0);
  }
  ~Speaker() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  Speaker(const Speaker&) = delete;
  Speaker& operator=(const Speaker&) = delete;

  void Tone(int hz) {
    if (device_ == 0) return;
    SDL_LockAudioDevice(device_);
    if (hz > 0) {
      hz_ = hz;
      played_ = 0;
      owed_ = 0;
      started_ = Clock::now();
    } else if (hz_ > 0) {
      // The tone has sounded `played_` samples so far; what it lasted in real
      // time and has not yet sounded is still owed.
      const auto lasted =
          std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started_).count();
      owed_ = std::max<std::int64_t>(0, lasted * rate_ / 1000000 - played_);
      owedHz_ = hz_;
      hz_ = 0;
    }
    SDL_UnlockAudioDevice(device_);
  }

 private:
  static void Callback(void* self, Uint8* stream, int len) {
    static_cast<Speaker*>(self)->Fill(reinterpret_cast<Sint16*>(stream), len / 2);
  }
  void Fill(Sint16* out, int samples) {
    constexpr Sint16 kLevel = 2500;
    for (int i = 0; i < samples; ++i) {
      int hz = 0;
      if (hz_ > 0) {
        hz = hz_;
        ++played_;
      } else if (owed_ > 0) {
        hz = owedHz_;
        --owed_;
      }
      if (hz == 0) {
        phase_ = 0;
        out[i] = 0;
        continue;
      }
      // The phase counts in units of 1/rate_ of a cycle.
      phase_ = (phase_ + static_cast<std::int64_t>(hz)) % rate_;
      out[i] = phase_ * 2 < rate_ ? kLevel : static_cast<Sint16>(-kLevel);
    }
  }

  SDL_AudioDeviceID device_ = 0;
  int rate_ = 44100;
  // Shared with the callback, under the device's lock.
  int hz_ = 0;
  std::int64_t played_ = 0;
  std::int64_t owed_ = 0;
  int owedHz_ = 0;
  Clock::time_point started_;
  std::int64_t phase_ = 0;
};

// With HOPLAUS_PACE_REPORT set in the environment, the window tells on
// stderr as the program ends how well it kept the game's pace: the graphics
// frames it showed as they began and the retraces from each to the next
// (one each while the machine keeps up), and what showing a picture cost.
class PaceReport {
 public:
  PaceReport() : on_(std::getenv("HOPLAUS_PACE_REPORT") != nullptr) {}

  // A frame was shown as it began, in retrace r.
  void FrameShown(std::int64_t r) {
    if (lastFrame_ >= 0) {
      ++frames_;
      retraces_ += r - lastFrame_;
    }
    lastFrame_ = r;
  }
  // The game stopped for a key: the next frame begins a new run.
  void Stopped() { lastFrame_ = -1; }
  void PictureShown(Clock::duration took) {
    ++pictures_;
    showing_ += took;
    longest_ = std::max(longest_, took);
  }

  void Print(const char* renderer) const {
    if (!on_) return;
    using Ms = std::chrono::duration<double, std::milli>;
    std::fprintf(stderr,
                 "hoplaus: %lld frames in %lld retraces (%.1f a second), %lld retraces missed; "
                 "%lld pictures shown (%s), %.1f ms each on average, %.1f ms at most\n",
                 static_cast<long long>(frames_), static_cast<long long>(retraces_),
                 retraces_ > 0 ? static_cast<double>(frames_) * kRetracesPerSecond / retraces_ : 0.0,
                 static_cast<long long>(retraces_ - frames_), static_cast<long long>(pictures_), renderer,
                 pictures_ > 0 ? Ms(showing_).count() / pictures_ : 0.0, Ms(longest_).count());
  }

 private:
  bool on_;
  std::int64_t lastFrame_ = -1;
  std::int64_t frames_ = 0, retraces_ = 0, pictures_ = 0;
  Clock::duration showing_{}, longest_{};
};

// The cursor pad, and the keypad keys that stand for it without Num Lock
// (with Num Lock they type digits), with their scan codes.
struct CursorKey {
  SDL_Scancode key, keypad;
  std::uint8_t scan;
};
constexpr CursorKey kCursorPad[] = {
    {SDL_SCANCODE_UP, SDL_SCANCODE_KP_8, kScanUp},     {SDL_SCANCODE_DOWN, SDL_SCANCODE_KP_2, kScanDown},
    {SDL_SCANCODE_LEFT, SDL_SCANCODE_KP_4, kScanLeft}, {SDL_SCANCODE_RIGHT, SDL_SCANCODE_KP_6, kScanRight},
    {SDL_SCANCODE_HOME, SDL_SCANCODE_KP_7, kScanHome}, {SDL_SCANCODE_END, SDL_SCANCODE_KP_1, kScanEnd},
    {SDL_SCANCODE_PAGEUP, SDL_SCANCODE_KP_9, 73},      {SDL_SCANCODE_PAGEDOWN, SDL_SCANCODE_KP_3, 81},
    {SDL_SCANCODE_INSERT, SDL_SCANCODE_KP_0, 82},      {SDL_SCANCODE_DELETE, SDL_SCANCODE_KP_PERIOD, 83},
};

// The BIOS code of a key that types no text, if it has one.
std::optional<Key> KeyOf(const SDL_Keysym& k) {
  switch (k.scancode) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return Key{kKeyEnter, 0};
    case SDL_SCANCODE_ESCAPE: return Key{kKeyEsc, 0};
    case SDL_SCANCODE_BACKSPACE: return Key{kKeyBackspace, 0};
    case SDL_SCANCODE_TAB: return (k.mod & KMOD_SHIFT) ? Key{0, 15} : Key{kKeyTab, 0};
    default: break;
  }
  if (k.scancode >= SDL_SCANCODE_F1 && k.scancode <= SDL_SCANCODE_F10)
    return Key{0, static_cast<std::uint8_t>(59 + (k.scancode - SDL_SCANCODE_F1))};
  const bool numLock = k.mod & KMOD_NUM;
  for (const CursorKey& c : kCursorPad)
    if (k.scancode == c.key || (!numLock && k.scancode == c.keypad)) return Key{0, c.scan};
  return std::nullopt;
}

bool IsModifier(SDL_Scancode s) {
  return (s >= SDL_SCANCODE_LCTRL && s <= SDL_SCANCODE_RGUI) || s == SDL_SCANCODE_CAPSLOCK ||
         s == SDL_SCANCODE_NUMLOCKCLEAR || s == SDL_SCANCODE_SCROLLLOCK || s == SDL_SCANCODE_MODE;
}

// Typed text split into its characters (each a UTF-8 sequence).
std::vector<std::string_view> Characters(std::string_view utf8) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  for (std::size_t i = 1; i <= utf8.size(); ++i)
    if (i == utf8.size() || (static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) {
      out.push_back(utf8.substr(start, i - start));
      start = i;
    }
  return out;
}

// A texture of the renderer, made again when its size changes.
struct SizedTexture {
  SDL_Texture* texture = nullptr;
  int width = 0, height = 0;

  SDL_Texture* Sized(SDL_Renderer* renderer, Uint32 format, int access, int w, int h) {
    if (!texture || width != w || height != h) {
      Destroy();
      texture = SDL_CreateTexture(renderer, format, access, w, h);
      width = w;
      height = h;
    }
    return texture;
  }
  void Destroy() {
    if (texture) SDL_DestroyTexture(texture);
    texture = nullptr;
  }
};

bool IsSoftwareRenderer(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

class WindowHost final : public Host {
 public:
  WindowHost(SDL_Window* window, SDL_Renderer* renderer, KeyScript script, bool replay)
      : window_(window),
        renderer_(renderer),
        softwareRenderer_(IsSoftwareRenderer(renderer)),
        replay_(replay),
        onGameClock_(replay || !script.keys.empty()),
        player_(std::move(script)),
        start_(Clock::now()),
        anchorAt_(start_) {
    speaker_.emplace();
    SDL_StartTextInput();
    SetKeyRepeat(500, 10.9);
  }

  ~WindowHost() override {
    Close();
    SDL_Quit();
  }

  void PollKeys() override {
    if (!closed_) {
      PumpEvents();
      TypeRepeats(Clock::now());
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
      TypeRepeats(now);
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
      Sleep(std::min({NextBlinkChange(now), NextRepeat(), scriptAt, now + kLongestSleep}));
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
        TypeRepeats(now);
        if (now >= at || closed_) break;
        Sleep(std::min(at, NextRepeat()));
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
      TypeRepeats(now);
      if (now >= showAt) {
        Present();
        showAt = kNever;
      }
      if (now >= until || closed_) return;
      PresentIfBlinkChanged(now);
      Sleep(std::min({until, NextBlinkChange(now), NextRepeat(), showAt}));
    }
  }

  void Tone(int hz) override {
    if (speaker_) speaker_->Tone(hz);
  }

  bool SetKeyRepeat(int delayMs, double perSecond) override {
    if (delayMs < 0 || !(perSecond > 0)) return false;
    repeatDelay_ = milliseconds(delayMs);
    repeatInterval_ =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / perSecond));
    return true;
  }

  void ProgramEnding(const ProgramExit& exit) override {
    if (!closed_ && exit.kind == ExitKind::Error) WaitForAnyKeyPress();
    SDL_RendererInfo info;
    pace_.Print(renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 ? info.name : "no renderer");
    Close();
  }

 private:
  // --- Time -------------------------------------------------------------

  std::int64_t RetraceAt(Clock::time_point t) const {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t - start_).count() * kRetracesPerSecond /
           1000000000;
  }
  Clock::time_point TimeOfRetrace(std::int64_t n) const {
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
    if (BlinkVisible(now) != presentedBlink_ && BlinkMatters()) Present();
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
    picture_ = RenderScreen(presentedBlink_, cursor);
    if (!softwareRenderer_) {
      SDL_Texture* screen = screen_.Sized(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING,
                                          picture_.width, picture_.height);
      if (!screen) return;
      SDL_SetTextureScaleMode(screen, SDL_ScaleModeNearest);
      SDL_UpdateTexture(screen, nullptr, picture_.rgb.data(), picture_.width * 3);
    }
    Redraw();
    pace_.PictureShown(Clock::now() - now);
  }

  // Shows the picture again (also after a resize or an expose), stretched to
  // a 4:3 area in the middle of the window. The screen is first enlarged by
  // whole dots to just above that area, then smoothed down to it, so that
  // every dot keeps its size and edges stay sharp.
  void Redraw() {
    if (closed_ || picture_.width == 0) return;
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    SDL_Rect area{0, 0, outW, outW * 3 / 4};
    if (area.h > outH) area = {0, 0, outH * 4 / 3, outH};
    area.x = (outW - area.w) / 2;
    area.y = (outH - area.h) / 2;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderClear(renderer_);
    if (area.w > 0 && area.h > 0) {
      if (softwareRenderer_) {
        DrawEnlargedHere(area);
      } else {
        DrawEnlargedByRenderer(area);
      }
    }
    SDL_RenderPresent(renderer_);
  }

  // SDL's software renderer would enlarge and smooth in two passes; done
  // here in one, the picture is copied into the window dot for dot.
  void DrawEnlargedHere(const SDL_Rect& area) {
    SDL_Texture* enlarged =
        enlarged_.Sized(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, area.w, area.h);
    void* dots = nullptr;
    int pitch = 0;
    if (!enlarged || SDL_LockTexture(enlarged, nullptr, &dots, &pitch) != 0) return;
    scaler_.Scale(picture_, static_cast<std::uint32_t*>(dots), pitch / 4, area.w, area.h);
    SDL_UnlockTexture(enlarged);
    SDL_RenderCopy(renderer_, enlarged, nullptr, &area);
  }

  void DrawEnlargedByRenderer(const SDL_Rect& area) {
    SDL_Texture* source = screen_.texture;
    if (!source) return;
    const int fx = std::max(1, (area.w + picture_.width - 1) / picture_.width);
    const int fy = std::max(1, (area.h + picture_.height - 1) / picture_.height);
    if ((fx * picture_.width != area.w || fy * picture_.height != area.h) &&
        SDL_RenderTargetSupported(renderer_)) {
      SDL_Texture* large = enlarged_.Sized(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                           fx * picture_.width, fy * picture_.height);
      if (large && SDL_SetRenderTarget(renderer_, large) == 0) {
        SDL_SetTextureScaleMode(large, SDL_ScaleModeLinear);
        SDL_RenderCopy(renderer_, source, nullptr, nullptr);
        SDL_SetRenderTarget(renderer_, nullptr);
        source = large;
      }
    }
    SDL_RenderCopy(renderer_, source, nullptr, &area);
  }

  void ToggleFullScreen() {
    const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_ShowCursor(full ? SDL_ENABLE : SDL_DISABLE);
    Redraw();
  }

  void Close() {
    if (!window_) return;
    SDL_StopTextInput();
    closed_ = true;
    speaker_.reset();
    enlarged_.Destroy();
    screen_.Destroy();
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    renderer_ = nullptr;
    window_ = nullptr;
  }

  // --- The keyboard ------------------------------------------------------

  void PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
  }

  // One event of the window. Closing the window ends the program.
  void HandleEvent(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT: WindowClosed(); break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE: WindowClosed(); break;
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SIZE_CHANGED: Redraw(); break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            held_.reset();  // its key-up goes to another window
            break;
          default: break;
        }
        break;
      case SDL_KEYDOWN: KeyDown(e.key); break;
      case SDL_KEYUP:
        if (held_ && held_->scancode == e.key.keysym.scancode) held_.reset();
        break;
      case SDL_TEXTINPUT: TextInput(e.text.text); break;
      default: break;
    }
  }

  // The window goes at once. A replay ends there; otherwise the game takes
  // the close as it takes a key (so that a replay of the session ends at the
  // same point), racing through its waits to the next look at the keyboard;
  // main saves what it must and the host closes.
  void WindowClosed() {
    if (window_) SDL_HideWindow(window_);
    closed_ = true;
    held_.reset();
    if (replay_) ExitProgram(0, ExitKind::WindowClosed);
    pending_.push_back(CloseKey());
  }

  static ScriptKey CloseKey() {
    ScriptKey k;
    k.isClose = true;
    return k;
  }

  // The keys due where the game looks at the keyboard (PollKeys, or a
  // blocking wait that got its key). Live keys are typed in the first look
  // of each retrace of the game's clock, each recorded at that retrace: a
  // replay types them in the same look, wherever it runs.
  void KeysDue() {
    const std::int64_t now = clock_.Retrace();
    if (now > lookedAt_ && !pending_.empty()) {
      std::deque<ScriptKey> keys;
      keys.swap(pending_);
      for (const ScriptKey& k : keys) {
        if (!k.isClose && !k.isBreak && Console().keys.size() >= kKeyBufferSize) continue;  // dropped
        RecordTypedKey(k, now);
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

  void KeyDown(const SDL_KeyboardEvent& key) {
    // The window system's own repeat (and the text it types) is ignored:
    // the emulated keyboard repeats by itself.
    lastKeyDownRepeated_ = key.repeat != 0;
    if (key.repeat) return;
    const SDL_Keysym& k = key.keysym;
    if (IsModifier(k.scancode)) return;
    const bool alt = k.mod & KMOD_ALT;
    const bool ctrl = k.mod & KMOD_CTRL;
    if (alt && (k.scancode == SDL_SCANCODE_RETURN || k.scancode == SDL_SCANCODE_KP_ENTER)) {
      held_.reset();
      ToggleFullScreen();
      return;
    }
    if (ctrl && (k.scancode == SDL_SCANCODE_PAUSE || k.sym == SDLK_c)) {
      held_.reset();
      ScriptKey brk;
      brk.isBreak = true;
      pending_.push_back(brk);
      return;
    }
    // A replay takes no keys: Esc ends it (and the program) at once. While a
    // script is typed, the keyboard waits its turn.
    if (replay_ && k.scancode == SDL_SCANCODE_ESCAPE) {
      closed_ = true;
      if (window_) SDL_HideWindow(window_);
      ExitProgram(0, ExitKind::WindowClosed);
    }
    if (onGameClock_) return;
    // Whatever else is pressed becomes the held key; a key that types text
    // learns what it types from the text event that follows.
    held_ = HeldKey{k.scancode, {}, Clock::now() + repeatDelay_};
    if (const auto code = KeyOf(k)) {
      held_->keys.push_back(*code);
      Deliver(*code);
    }
  }

  void TextInput(const char* utf8) {
    if (lastKeyDownRepeated_ || onGameClock_) return;
    for (std::string_view ch : Characters(utf8)) {
      const auto bytes = Utf8ToCp437(ch);
      if (!bytes || bytes->size() != 1) continue;  // no code page 437 byte: ignored
      const auto byte = static_cast<std::uint8_t>((*bytes)[0]);
      if (byte < 32) continue;
      const Key key{byte, 0};
      if (held_) held_->keys.push_back(key);
      Deliver(key);
    }
  }

  // To the BIOS buffer, where the game next looks at the keyboard; a key
  // that finds it full is dropped.
  void Deliver(Key key) { pending_.push_back(ScriptKey{key}); }

  // The held key repeats after the delay, at the rate the game set.
  void TypeRepeats(Clock::time_point now) {
    if (!held_ || held_->keys.empty()) return;
    while (held_->nextRepeat <= now) {
      for (const Key& k : held_->keys) Deliver(k);
      held_->nextRepeat += repeatInterval_;
    }
  }
  Clock::time_point NextRepeat() const { return held_ && !held_->keys.empty() ? held_->nextRepeat : kNever; }

  // The end of a program that stopped with an error message: the message
  // stays until a key is pressed (one pressed before it was shown does not
  // count) or the window is closed.
  void WaitForAnyKeyPress() {
    held_.reset();
    Present();
    const Uint32 shownAt = SDL_GetTicks();
    for (;;) {
      const auto now = Clock::now();
      PresentIfBlinkChanged(now);
      const auto until = std::min(NextBlinkChange(now), now + kLongestSleep);
      const auto ms = std::chrono::ceil<milliseconds>(until - now).count();
      SDL_Event e;
      if (!SDL_WaitEventTimeout(&e, static_cast<int>(std::max<long long>(1, ms)))) continue;
      switch (e.type) {
        case SDL_QUIT: return;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_CLOSE) return;
          if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            Redraw();
          break;
        case SDL_KEYDOWN:
          if (!e.key.repeat && !IsModifier(e.key.keysym.scancode) &&
              SDL_TICKS_PASSED(e.key.timestamp, shownAt))
            return;
          break;
        default: break;
      }
    }
  }

  struct HeldKey {
    SDL_Scancode scancode;
    std::vector<Key> keys;  // what it types each time
    Clock::time_point nextRepeat;
  };

  SDL_Window* window_;
  SDL_Renderer* renderer_;
  const bool softwareRenderer_;
  RenderedImage picture_;  // the emulated screen, as last shown
  SizedTexture screen_;    // it, dot for dot, for a renderer that enlarges it
  SizedTexture enlarged_;  // it enlarged
  ScreenScaler scaler_;
  std::optional<Speaker> speaker_;
  PaceReport pace_;
  const bool replay_;
  bool onGameClock_;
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
  // The last WaitRetrace began a frame (see HalfDrawn).
  bool frameBegun_ = false;
  bool closed_ = false;
  std::optional<HeldKey> held_;
  bool lastKeyDownRepeated_ = false;
  Clock::duration repeatDelay_{};
  Clock::duration repeatInterval_{};
};

// OpenGL drawn by a software rasterizer (Mesa's llvmpipe, as in a virtual
// machine, over a remote display or under Xvfb) takes several times as long
// to show a picture as SDL's own software renderer: too long for 70 frames
// a second.
bool DrawsWithSoftwareOpenGl(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !std::string_view(info.name).starts_with("opengl"))
    return false;
  using GetString = const GLubyte*(APIENTRY*)(GLenum);
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const GLubyte* name = getString ? getString(GL_RENDERER) : nullptr;
  if (!name) return false;
  const std::string_view drawer(reinterpret_cast<const char*>(name));
  for (std::string_view software : {"llvmpipe", "softpipe", "Software Rasterizer"})
    if (drawer.find(software) != std::string_view::npos) return true;
  return false;
}

// The window's renderer: the system's own, unless that is OpenGL in software
// and the player has not asked for a renderer (SDL_RENDER_DRIVER).
SDL_Renderer* CreateRenderer(SDL_Window* window) {
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
  if (renderer && !SDL_GetHint(SDL_HINT_RENDER_DRIVER) && DrawsWithSoftwareOpenGl(renderer)) {
    SDL_DestroyRenderer(renderer);
    renderer = nullptr;
  }
  if (!renderer) {
    // Straight into the window system's shared memory, with no OpenGL between.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  return renderer;
}

}  // namespace

std::unique_ptr<Host> MakeWindowHost(KeyScript script, bool replay) {
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "hoplaus: cannot start SDL video: %s\n", SDL_GetError());
    return nullptr;
  }
  SDL_Window* window = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kStartWidth,
                                        kStartHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) {
    std::fprintf(stderr, "hoplaus: cannot open the window: %s\n", SDL_GetError());
    SDL_Quit();
    return nullptr;
  }
  SDL_SetWindowMinimumSize(window, 320, 240);
  SDL_Renderer* renderer = CreateRenderer(window);
  if (!renderer) {
    std::fprintf(stderr, "hoplaus: cannot draw in the window: %s\n", SDL_GetError());
    SDL_DestroyWindow(window);
    SDL_Quit();
    return nullptr;
  }
  return std::make_unique<WindowHost>(window, renderer, std::move(script), replay);
}

}  // namespace hop
