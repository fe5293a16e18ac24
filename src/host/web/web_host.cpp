#include "host/web/web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/coach_gauge.h"
#include "core/files.h"
#include "host/web/web_keys.h"
#include "pc/console/console.h"
#include "pc/overlay.h"
#include "pc/render.h"
#include "pc/vga/colours.h"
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
// The text cursor's cell (1-based; column 0: none) and colour (0xRRGGBB).
EM_JS(void, hop_web_cursor, (int column, int row, int rgb), { Module.page.cursor(column, row, rgb); });
EM_JS(void, hop_web_tone, (int hz), { Module.page.tone(hz); });
EM_JS(void, hop_web_menu_waiting, (int waiting), { Module.page.menuWaiting(!!waiting); });
EM_JS(void, hop_web_sync, (), { Module.page.sync(); });
EM_JS(void, hop_web_upload_done, (const char* problem), {
  Module.page.uploadDone(problem ? UTF8ToString(problem) : null);
});

namespace hop {

bool WriteGameFile(std::string_view name, const std::string& bytes) {
  // Earlier versions wrote through a fixed "NAME.new"; one left behind goes.
  if (WriteFileAtomically(GameFile(name), bytes, {.removeOldFixedTemporary = true})) return false;
  hop_web_sync();
  return true;
}

void SyncGameFolder() { hop_web_sync(); }

namespace {

class PageHost final : public WebHost {
 public:
  PageHost(KeyScript script, WebGame game)
      : WebHost(std::move(script), AfterScript::GameClock), game_(std::move(game)) {}

  void KeyTaken() override {
    pace_.keyTakenAt = RetraceCount();
    ++pace_.keysTaken;
    HostCore::KeyTaken();
  }

  void Tone(int hz) override { hop_web_tone(hz); }

  void ProgramEnding(const ProgramExit&) override {
    Repeat().LetGo();
    Present();
  }

  WebPace Pace() const override {
    WebPace p = pace_;
    p.skipped = LateRetraces();
    return p;
  }

  void HoldClockAt(std::int64_t retrace) override { holdAt_ = retrace < 0 ? INT64_MAX : retrace; }

 private:
  // --- The plumbing of the host core ------------------------------------------

  // Hands the page back to the browser until `until` or the next event.
  void Sleep(Clock::time_point until) override {
    const auto ms = std::chrono::duration<double, std::milli>(
        std::min<Clock::duration>(until - Clock::now(), kLongestSleep));
    hop_web_wait(std::max(0.0, ms.count()));
  }

  void KeyWaitBegins() override {
    const bool atMenu = game_.menuWaiting();
    ++pace_.keyWaits;
    if (atMenu && pace_.firstMenuMs < 0) pace_.firstMenuMs = emscripten_get_now();
    game_.keyWait();
    hop_web_menu_waiting(atMenu);
    pacedFrom_ = -1;
    ++pace_.inKeyWait;
    // The first picture, drawn whole, comes in a turn of the page's own.
    if (pace_.keyWaits == 1) hop_web_wait(0);
  }

  void KeyWaitEnds() override {
    --pace_.inKeyWait;
    hop_web_menu_waiting(0);
  }

  // The pace: frames served and the retraces and real time they took,
  // within a run of frames (a key wait ends the run).
  void FrameBegins(bool) override {
    if (!Vga().open) return;
    const std::int64_t r = RetraceCount();
    const double now = emscripten_get_now();
    if (pacedFrom_ >= 0) {
      ++pace_.frames;
      pace_.retraces += r - pacedFrom_;
      pace_.frameMs += now - pacedAt_;
    }
    pacedFrom_ = r;
    pacedAt_ = now;
  }

  void Reaching(std::int64_t n) override {
    if (n > holdAt_) Hold(n);
  }

  // The test hook's hold: the clock stops before retrace n until the hook
  // lets it go on, taking the keyboard's events meanwhile (so that a key
  // typed then is seen in retrace n, as a script would type it).
  void Hold(std::int64_t n) {
    pace_.heldFor = n;
    while (n > holdAt_) {
      PumpEvents();
      hop_web_wait(std::chrono::duration<double, std::milli>(kLongestSleep).count());
    }
    PumpEvents();
    pace_.heldFor = -1;
    RestartPace();  // the time held did not pass for the game
    pacedFrom_ = -1;
  }

  // --- The picture -----------------------------------------------------------

  // A text screen without blinking characters leaves its cursor to the
  // page, which draws it over the picture and blinks it by itself: then a
  // blink redraws nothing (the page idles as the window does).
  static bool PageBlinks() {
    if (Vga().open) return false;
    const auto& cells = Console().cells;
    return std::none_of(cells.begin(), cells.end(), [](const Cell& c) { return c.attr & 0x80; });
  }

  void ShowBlink(bool blinkVisible, bool cursorVisible) override {
    if (!PageBlinks()) ShowScreen(blinkVisible, cursorVisible);
  }

  void ShowScreen(bool blinkVisible, bool cursorVisible) override {
    const double began = emscripten_get_now();
    const bool pageBlinks = PageBlinks();
    ShowCursor(pageBlinks && Console().lineInput);
    const RenderedImage& img = Rendered(blinkVisible || pageBlinks, cursorVisible && !pageBlinks);
    // Into RGBA, noting the rectangle that changed since the last picture:
    // only that is drawn again (a typed key changes a cell or two).
    const std::size_t dots = static_cast<std::size_t>(img.width) * img.height;
    const bool sameSize = img.width == width_ && img.height == height_;
    // Left as it comes: every dot is written before it is drawn.
    if (!sameSize) rgba_.reset(new std::uint8_t[dots * 4]);
    int left = img.width, right = -1, top = img.height, bottom = -1;
    for (int y = 0; y < img.height; ++y) {
      const std::uint8_t* in = &img.rgb[static_cast<std::size_t>(y) * img.width * 3];
      std::uint8_t* out = &rgba_[static_cast<std::size_t>(y) * img.width * 4];
      int first = -1, last = -1;
      for (int x = 0; x < img.width; ++x, in += 3, out += 4) {
        if (sameSize && out[0] == in[0] && out[1] == in[1] && out[2] == in[2]) continue;
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
        out[3] = 255;
        if (first < 0) first = x;
        last = x;
      }
      if (first < 0) continue;
      left = std::min(left, first);
      right = std::max(right, last);
      top = std::min(top, y);
      bottom = y;
    }
    width_ = img.width;
    height_ = img.height;
    if (right >= 0)
      hop_web_present(rgba_.get(), img.width, img.height, left, top, right - left + 1, bottom - top + 1);
    ++pace_.presents;
    pace_.presentMs += emscripten_get_now() - began;
  }

  // The page's cursor: where the screen's cursor is, in its cell's colour;
  // told to the page only when that changes.
  void ShowCursor(bool shown) {
    std::array<int, 3> cursor{};
    const int column = ScreenCursorColumn(), row = ScreenCursorRow();
    if (shown && column >= 1 && column <= kTextColumns && row >= 1 && row <= kTextRows) {
      const Rgb8 fg = ToRgb8(kConsoleColours[Console().At(column, row).attr & 0x0F]);
      cursor = {column, row, fg.r << 16 | fg.g << 8 | fg.b};
    }
    if (cursor == cursor_) return;
    cursor_ = cursor;
    hop_web_cursor(cursor[0], cursor[1], cursor[2]);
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
      fresh_.fill(false);
      renderedText_ = text;
      renderedCells_ = c.cells;
      renderedCursor_ = {ScreenCursorColumn(), ScreenCursorRow()};
    }
    RenderedImage& picture = rendered_[text ? phase : 0];
    // A text picture is drawn again into its own dots, not into new ones.
    if (!text || !fresh_[phase]) {
      if (!text || !RenderTextRows(picture, 1, kTextRows, blinkVisible, cursorVisible))
        picture = RenderScreen(blinkVisible, cursorVisible);
      fresh_[phase] = text;
    }
    if (!text) PaintCoachGauge(picture, HostOverlay());
    return picture;
  }

  // --- The keyboard ---------------------------------------------------------

  // Events from the page, one per line of fields split by 0x1F: "down",
  // code, key, modifiers (s c a m), repeat (0/1); "up", code; "press", a
  // strip key's token, 1 pressed or 0 let go; "blur"; "upload", file.
  void PumpEvents() override {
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
        Repeat().Release(Source(f[1]));
      } else if (f[0] == "press" && f.size() >= 3) {
        StripKey(f[1], f[2] == "1");
      } else if (f[0] == "blur") {
        Repeat().LetGo();  // its key-up goes elsewhere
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
      Repeat().LetGo();
      ScriptKey breakKey;
      breakKey.isBreak = true;
      LiveKey(breakKey);
      return;
    }
    if (k.kind != WebKey::Kind::Key) return;
    Repeat().Press(Source(code), Clock::now());
    Repeat().AlsoTypes(k.key);
    LiveKey(ScriptKey{k.key});
  }

  // A key's place on the keyboard as the repeat tells keys apart.
  static std::uint64_t Source(std::string_view code) { return std::hash<std::string_view>{}(code); }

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

  WebGame game_;
  WebPace pace_;
  std::int64_t holdAt_ = INT64_MAX;
  std::int64_t pacedFrom_ = -1;
  double pacedAt_ = 0;
  RenderedImage rendered_[4];
  std::array<bool, 4> fresh_{};  // rendered_[phase] shows the text screen as it is
  bool renderedText_ = false;
  decltype(TextConsole::cells) renderedCells_{};
  std::pair<int, int> renderedCursor_;
  std::unique_ptr<std::uint8_t[]> rgba_;  // the picture on the canvas
  std::array<int, 3> cursor_{};     // the page's cursor: column, row, colour
  int width_ = 0, height_ = 0;
};

}  // namespace

std::unique_ptr<WebHost> MakeWebHost(KeyScript script, WebGame game) {
  return std::make_unique<PageHost>(std::move(script), std::move(game));
}

}  // namespace hop
