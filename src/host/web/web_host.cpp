#include "host/web/web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstdint>
#include <optional>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "core/files.h"
#include "host/web/web_keys.h"
#include "pc/console/console.h"
#include "pc/render.h"
#include "pc/vga/vga.h"

// The page's side (page.js): Module.page.
EM_JS(void, hop_web_wait, (double ms), {
  return Asyncify.handleSleep(function(wakeUp) { Module.page.sleep(ms, wakeUp); });
});
EM_JS(int, hop_web_next_event, (char* buffer, int size), {
  var e = Module.page.nextEvent();
  if (!e) return 0;
  stringToUTF8(e, buffer, size);
  return 1;
});
EM_JS(void, hop_web_present, (const void* rgba, int width, int height, int x, int y, int w, int h), {
  Module.page.present(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height, x, y, w, h);
});
EM_JS(void, hop_web_tone, (int hz), { Module.page.tone(hz); });
EM_JS(void, hop_web_menu_waiting, (int waiting), { Module.page.menuWaiting(!!waiting); });
EM_JS(void, hop_web_sync, (), { Module.page.sync(); });
EM_JS(void, hop_web_upload_done, (const char* problem), {
  Module.page.uploadDone(problem ? UTF8ToString(problem) : null);
});

namespace hop {

namespace {

constexpr std::int64_t kTicksPerRetrace = 1000;  // 1/70000 s
constexpr double kTicksPerMs = 70.0;
constexpr double kBlinkPhaseMs = 270;
constexpr std::size_t kKeyBufferSize = 15;
constexpr std::int64_t kPresentAtLeastEvery = 4;
constexpr double kLongestSleepMs = 1000;
// A lag of the game's clock behind the browser's that is skipped, not made up.
constexpr double kLongestLagMs = 1000;

WebPace gPace;
std::int64_t gHoldAt = INT64_MAX;

}  // namespace

bool WriteGameFile(std::string_view name, const std::string& bytes) {
  // Earlier versions wrote through a fixed "NAME.new"; one left behind goes.
  if (WriteFileAtomically(GameFile(name), bytes, {.removeOldFixedTemporary = true})) return false;
  hop_web_sync();
  return true;
}

void SyncGameFolder() { hop_web_sync(); }

void HoldClockAt(std::int64_t retrace) { gHoldAt = retrace < 0 ? INT64_MAX : retrace; }

namespace {

class WebHost final : public Host {
 public:
  WebHost(KeyScript script, WebGame game)
      : game_(std::move(game)), player_(std::move(script)), start_(emscripten_get_now()) {}

  void PollKeys() override {
    PumpEvents();
    TypeRepeats(emscripten_get_now());
    player_.TypeDueKeys(RetraceCount());
    if (RetraceCount() - presentedAt_ >= kPresentAtLeastEvery && !HalfDrawn()) Present();
  }

  void WaitForKey() override {
    const bool atMenu = game_.menuWaiting();
    ++gPace.keyWaits;
    if (atMenu && gPace.firstMenuMs < 0) gPace.firstMenuMs = emscripten_get_now();
    game_.keyWait();
    hop_web_menu_waiting(atMenu);
    pacedFrom_ = -1;
    Present();
    const std::int64_t blockedAt = RetraceCount();
    bool scripted = false;
    ++gPace.inKeyWait;
    for (;;) {
      PumpEvents();
      const double now = emscripten_get_now();
      TypeRepeats(now);
      double scriptAt = kNever;
      if (const auto due = player_.NextKeyRetrace(blockedAt)) {
        if (now >= MsOfTicks(*due * kTicksPerRetrace)) {
          ticks_ = std::max(ticks_, *due * kTicksPerRetrace);
          scripted = true;
          player_.TypeNextKey(RetraceCount());
        } else {
          scriptAt = MsOfTicks(*due * kTicksPerRetrace);
        }
      }
      if (!Console().keys.empty() || Console().breakPending) break;
      PresentIfBlinkChanged(now);
      Sleep(std::min({NextBlinkChange(now), NextRepeat(), scriptAt}));
    }
    --gPace.inKeyWait;
    hop_web_menu_waiting(0);
    // A person needs time to press a key: at least the next retrace. A key
    // from the keyboard came in the retrace of the browser's time: the clock
    // goes on from its start, as from a scripted key's.
    ticks_ = std::max(ticks_, (blockedAt + 1) * kTicksPerRetrace);
    if (!scripted)
      ticks_ = std::max(ticks_, TicksOfMs(emscripten_get_now()) / kTicksPerRetrace * kTicksPerRetrace);
    CatchUp();
  }

  void KeyTaken() override {
    gPace.keyTakenAt = RetraceCount();
    ++gPace.keysTaken;
    player_.KeyTaken(RetraceCount());
  }

  std::int64_t RetraceCount() override { return ticks_ / kTicksPerRetrace; }

  void WaitUntilRetrace(std::int64_t n) override {
    const std::int64_t target = n * kTicksPerRetrace;
    if (ticks_ >= target) return;
    if (n > gHoldAt) Hold(n);
    SleepUntil(MsOfTicks(target));
    ticks_ = target;
    CatchUp();
    if (!Vga().open) Present();
  }

  void RetraceServed(bool frameStart) override {
    frameBegun_ = frameStart;
    if (!frameStart || !Vga().open) return;
    const std::int64_t r = RetraceCount();
    if (r > presentedAt_) Present();
    // The pace: frames served and the retraces and real time they took,
    // within a run of frames (a key wait ends the run).
    const double now = emscripten_get_now();
    if (pacedFrom_ >= 0) {
      ++gPace.frames;
      gPace.retraces += r - pacedFrom_;
      gPace.frameMs += now - pacedAt_;
    }
    pacedFrom_ = r;
    pacedAt_ = now;
  }

  void Pause(int ms) override {
    if (ms <= 0) return;
    if (!Vga().open || (ms >= 2 * 1000 / 70 && !HalfDrawn())) Present();
    ticks_ += static_cast<std::int64_t>(ms * kTicksPerMs);
    SleepUntil(MsOfTicks(ticks_));
    CatchUp();
  }

  void Tone(int hz) override { hop_web_tone(hz); }

  bool SetKeyRepeat(int delayMs, double perSecond) override {
    if (delayMs < 0 || !(perSecond > 0)) return false;
    repeatDelayMs_ = delayMs;
    repeatIntervalMs_ = 1000.0 / perSecond;
    return true;
  }

  void ProgramEnding(const ProgramExit&) override {
    held_.reset();
    Present();
  }

 private:
  static constexpr double kNever = 1e300;

  // --- Time --------------------------------------------------------------

  double MsOfTicks(std::int64_t ticks) const { return start_ + static_cast<double>(ticks) / kTicksPerMs; }
  std::int64_t TicksOfMs(double ms) const { return static_cast<std::int64_t>((ms - start_) * kTicksPerMs); }

  // A clock more than a second behind the browser's (a tab in the
  // background, a long hitch) skips ahead to the latest retrace.
  void CatchUp() {
    const double now = emscripten_get_now();
    if (now - MsOfTicks(ticks_) <= kLongestLagMs) return;
    const std::int64_t caughtUp = TicksOfMs(now) / kTicksPerRetrace * kTicksPerRetrace;
    gPace.skipped += (caughtUp - ticks_) / kTicksPerRetrace;
    ticks_ = caughtUp;
    pacedFrom_ = -1;
  }

  // The test hook's hold: the clock stops before retrace n until the hook
  // lets it go on, taking the keyboard's events meanwhile (so that a key
  // typed then is seen in retrace n, as a script would type it).
  void Hold(std::int64_t n) {
    const double from = emscripten_get_now();
    gPace.heldFor = n;
    while (n > gHoldAt) {
      PumpEvents();
      hop_web_wait(kLongestSleepMs);
    }
    PumpEvents();
    gPace.heldFor = -1;
    start_ += emscripten_get_now() - from;  // the time held did not pass for the game
    pacedFrom_ = -1;
  }

  // Sleeps until `until` (the browser's clock, in ms), taking the keyboard's
  // events as they come.
  void SleepUntil(double until) {
    for (;;) {
      PumpEvents();
      const double now = emscripten_get_now();
      TypeRepeats(now);
      if (now >= until) return;
      Sleep(std::min(until, NextRepeat()));
    }
  }

  // Hands the page back to the browser until `until` or the next event.
  void Sleep(double until) {
    const double ms = std::min(until - emscripten_get_now(), kLongestSleepMs);
    hop_web_wait(std::max(0.0, ms));
  }

  // --- The picture -----------------------------------------------------------

  bool BlinkVisible(double t) const { return static_cast<std::int64_t>((t - start_) / kBlinkPhaseMs) % 2 == 0; }
  bool BlinkMatters() const {
    if (Vga().open) return false;
    if (Console().lineInput) return true;
    return std::any_of(Console().cells.begin(), Console().cells.end(), [](const Cell& c) { return c.attr & 0x80; });
  }
  double NextBlinkChange(double now) const {
    if (!BlinkMatters()) return kNever;
    return start_ + (std::floor((now - start_) / kBlinkPhaseMs) + 1) * kBlinkPhaseMs;
  }
  void PresentIfBlinkChanged(double now) {
    if (BlinkVisible(now) != presentedBlink_ && BlinkMatters()) Present();
  }
  bool HalfDrawn() const { return Vga().open && frameBegun_; }

  void Present() {
    const double began = emscripten_get_now();
    presentedAt_ = RetraceCount();
    presentedBlink_ = BlinkVisible(emscripten_get_now());
    const bool cursor = Console().lineInput && !Vga().open && presentedBlink_;
    const RenderedImage& img = Rendered(presentedBlink_, cursor);
    // Into RGBA, noting the rectangle that changed since the last picture:
    // only that is drawn again (the cursor's blink is one cell).
    const std::size_t dots = static_cast<std::size_t>(img.width) * img.height;
    const bool sameSize = img.width == width_ && img.height == height_;
    rgba_.resize(dots * 4);
    int left = img.width, right = -1, top = img.height, bottom = -1;
    for (int y = 0; y < img.height; ++y) {
      for (int x = 0; x < img.width; ++x) {
        const std::size_t i = static_cast<std::size_t>(y) * img.width + x;
        std::uint8_t* out = &rgba_[i * 4];
        const std::uint8_t* in = &img.rgb[i * 3];
        if (sameSize && out[0] == in[0] && out[1] == in[1] && out[2] == in[2]) continue;
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
        out[3] = 255;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
    width_ = img.width;
    height_ = img.height;
    if (right >= 0)
      hop_web_present(rgba_.data(), img.width, img.height, left, top, right - left + 1, bottom - top + 1);
    ++gPace.presents;
    gPace.presentMs += emscripten_get_now() - began;
  }

  // The emulated screen rendered. While the text screen stays as it is, its
  // pictures in each phase of the blink and the cursor are kept: a blink
  // then costs no rendering.
  const RenderedImage& Rendered(bool blinkVisible, bool cursorVisible) {
    const TextConsole& c = Console();
    const bool text = !Vga().open;
    const int phase = (blinkVisible ? 1 : 0) + (cursorVisible ? 2 : 0);
    const bool same = text && renderedText_ && renderedCells_ == c.cells &&
                      renderedCursor_ == std::pair(ScreenCursorColumn(), ScreenCursorRow());
    if (!same) {
      for (auto& picture : rendered_) picture.width = 0;
      renderedText_ = text;
      renderedCells_ = c.cells;
      renderedCursor_ = {ScreenCursorColumn(), ScreenCursorRow()};
    }
    RenderedImage& picture = rendered_[text ? phase : 0];
    if (!text || picture.width == 0) picture = RenderScreen(blinkVisible, cursorVisible);
    return picture;
  }

  // --- The keyboard ---------------------------------------------------------

  // Events from the page, one per line of fields split by 0x1F: "down",
  // code, key, modifiers (s c a m), repeat (0/1); "up", code; "blur".
  void PumpEvents() {
    char buffer[256];
    while (hop_web_next_event(buffer, sizeof buffer)) {
      std::vector<std::string_view> f;
      std::string_view rest(buffer);
      for (;;) {
        const auto sep = rest.find('\x1f');
        f.push_back(rest.substr(0, sep));
        if (sep == std::string_view::npos) break;
        rest.remove_prefix(sep + 1);
      }
      if (f[0] == "down" && f.size() >= 5) {
        KeyDown(f[1], f[2], f[3], f[4] == "1");
      } else if (f[0] == "up" && f.size() >= 2) {
        if (held_ && held_->code == f[1]) held_.reset();
      } else if (f[0] == "blur") {
        held_.reset();  // its key-up goes elsewhere
      } else if (f[0] == "upload" && f.size() >= 2) {
        Upload(std::string(f[1]));
      }
    }
  }

  void KeyDown(std::string_view code, std::string_view key, std::string_view mods, bool repeat) {
    if (repeat) return;  // the emulated keyboard repeats by itself
    const WebKeyModifiers m{mods.find('s') != std::string_view::npos, mods.find('c') != std::string_view::npos,
                            mods.find('a') != std::string_view::npos, mods.find('m') != std::string_view::npos};
    const WebKey k = TranslateWebKey(code, key, m);
    if (k.kind == WebKey::Kind::Break) {
      held_.reset();
      TypeBreak();
      return;
    }
    if (k.kind != WebKey::Kind::Key) return;
    held_ = HeldKey{std::string(code), k.key, emscripten_get_now() + repeatDelayMs_};
    Deliver(k.key);
  }

  // A save file the player uploaded (a file of the page's memory): taken
  // only while the main menu waits, and only when the game can read it;
  // then it replaces the game's file and the menu is drawn again from it.
  void Upload(const std::string& file) {
    const std::string bytes = ReadWholeFile(file).value_or("");
    std::error_code ec;
    std::filesystem::remove(file, ec);
    if (!game_.menuWaiting()) {
      hop_web_upload_done("the main menu is not waiting");
      return;
    }
    const std::optional<std::string> problem = game_.upload(bytes);
    RedrawMenu();
    hop_web_upload_done(problem ? problem->c_str() : nullptr);
  }

  // The menu's line is emptied and ended: it counts as no choice, and the
  // menu is drawn again.
  void RedrawMenu() {
    Console().keys.clear();
    Console().pendingScan = -1;
    TypeKey(Key{kKeyEsc, 0});
    TypeKey(Key{kKeyEnter, 0});
  }

  void Deliver(Key key) {
    if (Console().keys.size() >= kKeyBufferSize) return;
    TypeKey(key);
  }

  void TypeRepeats(double now) {
    if (!held_) return;
    while (held_->nextRepeat <= now) {
      Deliver(held_->key);
      held_->nextRepeat += repeatIntervalMs_;
    }
  }
  double NextRepeat() const { return held_ ? held_->nextRepeat : kNever; }

  struct HeldKey {
    std::string code;
    Key key;
    double nextRepeat;
  };

  WebGame game_;
  KeyScriptPlayer player_;
  double start_;  // the browser's time of retrace 0 (moved on by a hold)
  std::int64_t ticks_ = 0;
  std::int64_t presentedAt_ = -1;
  bool presentedBlink_ = true;
  bool frameBegun_ = false;
  std::int64_t pacedFrom_ = -1;
  double pacedAt_ = 0;
  std::optional<HeldKey> held_;
  double repeatDelayMs_ = 500;
  double repeatIntervalMs_ = 1000 / 10.9;
  RenderedImage rendered_[4];
  bool renderedText_ = false;
  decltype(TextConsole::cells) renderedCells_{};
  std::pair<int, int> renderedCursor_;
  std::vector<std::uint8_t> rgba_;  // the picture on the canvas
  int width_ = 0, height_ = 0;
};

}  // namespace

std::unique_ptr<Host> MakeWebHost(KeyScript script, WebGame game) {
  return std::make_unique<WebHost>(std::move(script), std::move(game));
}

const WebPace& WebHostPace() { return gPace; }

}  // namespace hop
