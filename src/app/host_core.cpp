#include "app/host_core.h"

#include <algorithm>
#include <functional>
#include <limits>

#include "app/strip_keys.h"
#include "pc/exit.h"
#include "pc/vga/vga.h"

namespace hop {

namespace {

using std::chrono::milliseconds;

// Blinking text and the cursor change phase about twice a second.
constexpr auto kBlinkPhase = milliseconds(270);
// A game that polls the keyboard but never waits for the retrace still gets
// its picture shown, after this many retraces.
constexpr std::int64_t kPresentAtLeastEvery = 4;

ScriptKey CloseKey() {
  ScriptKey k;
  k.isClose = true;
  return k;
}

}  // namespace

HostCore::HostCore(KeyScript script, AfterScript after, bool replay, KeyRecorder recorder)
    : replay_(replay),
      realTimeAfterScript_(after == AfterScript::RealTime && !replay),
      scripting_(replay || !script.keys.empty()),
      onGameClock_(scripting_ || !realTimeAfterScript_),
      recorder_(recorder),
      player_(std::move(script), std::move(recorder)),
      start_(Clock::now()),
      anchorAt_(start_) {}

// --- The game's calls ------------------------------------------------------

void HostCore::PollKeys() {
  if (!gone_) {
    PumpEvents();
    TypeRepeats(Clock::now());
  }
  KeysDue();
  if (!gone_ && RetraceCount() - presentedAt_ >= kPresentAtLeastEvery && !HalfDrawn()) Present();
}

void HostCore::WaitForKey() {
  KeyWaitBegins();
  Present();
  const std::int64_t blockedAt = clock_.Retrace();
  const std::int64_t blockedAtReal = RetraceAt(Clock::now());
  for (;;) {
    if (!gone_) PumpEvents();
    const auto now = Clock::now();
    TypeRepeats(now);
    Clock::time_point scriptAt = kNever;
    if (!pending_.empty()) {
      // A person's keys: typed in the retrace of the game's clock that real
      // time has reached since the game blocked (at least the next one).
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
    } else if (gone_) {
      pending_.push_back(CloseKey());
      continue;
    }
    if (!Console().keys.empty() || Console().breakPending) break;
    PresentIfBlinkChanged(now);
    Sleep(std::min({NextBlinkChange(now), repeat_.Next(), scriptAt, now + kLongestSleep}));
  }
  KeyWaitEnds();
}

void HostCore::KeyTaken() { player_.KeyTaken(clock_.Retrace()); }

std::int64_t HostCore::RetraceCount() { return onGameClock_ ? clock_.Retrace() : RetraceAt(Clock::now()); }

void HostCore::WaitUntilRetrace(std::int64_t n) {
  if (onGameClock_ && n > clock_.Retrace()) Reaching(n);
  if (!gone_) {
    const auto at = onGameClock_ ? Deadline(n * GameClock::kTicksPerRetrace) : TimeOfRetrace(n);
    for (;;) {
      PumpEvents();
      const auto now = Clock::now();
      TypeRepeats(now);
      if (now >= at || gone_) break;
      Sleep(std::min(at, repeat_.Next()));
    }
  }
  if (onGameClock_) clock_.WaitUntil(n);
  if (!Vga().open) Present();  // graphics frames are shown as they begin
}

// A frame is shown whole as it begins, if a retrace has begun since the
// picture was last shown: as the retrace begins when the game keeps up, at
// once when it has fallen behind.
void HostCore::RetraceServed(bool frameStart) {
  if (!onGameClock_) clock_.RetraceServed();
  frameBegun_ = frameStart;
  if (!frameStart || gone_) return;
  const bool show = RetraceCount() > presentedAt_;
  if (show) Present();
  FrameBegins(show);
}

void HostCore::Pause(int ms) {
  clock_.Pause(ms);
  if (gone_) return;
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
    if (now >= until || gone_) return;
    PresentIfBlinkChanged(now);
    Sleep(std::min({until, NextBlinkChange(now), repeat_.Next(), showAt}));
  }
}

// --- Time --------------------------------------------------------------------

std::int64_t HostCore::RetraceAt(Clock::time_point t) const {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(t - start_).count() * kRetracesPerSecond /
         1000000000;
}

HostCore::Clock::time_point HostCore::TimeOfRetrace(std::int64_t n) const {
  // A retrace years away (a script's long wait) counts as never.
  if (n > std::numeric_limits<std::int64_t>::max() / 1000000000 - 1) return kNever;
  // Rounded up, so that at this time retrace n has surely begun.
  return start_ + std::chrono::nanoseconds((n * 1000000000 + kRetracesPerSecond - 1) / kRetracesPerSecond);
}

// The real time at which the game's clock, paced by real time, reaches
// `ticks`. A game that has fallen more than a retrace behind is not made to
// catch up: its late frame shows late, and the pace starts again there.
HostCore::Clock::time_point HostCore::Deadline(std::int64_t ticks) {
  constexpr std::int64_t kTicksPerSecond = kRetracesPerSecond * GameClock::kTicksPerRetrace;
  constexpr auto kRetrace = std::chrono::nanoseconds(1000000000 / kRetracesPerSecond);
  const auto at = anchorAt_ + std::chrono::nanoseconds((ticks - anchorTicks_) * 1000000000 / kTicksPerSecond);
  const auto now = Clock::now();
  if (now - at > kRetrace) {
    lateRetraces_ += (now - at) / kRetrace;
    anchorAt_ = now;
    anchorTicks_ = ticks;
    return now;
  }
  return at;
}

void HostCore::RestartPace() {
  anchorAt_ = Clock::now();
  anchorTicks_ = clock_.Ticks();
}

// --- The picture -------------------------------------------------------------

bool HostCore::BlinkVisible(Clock::time_point t) const { return ((t - start_) / kBlinkPhase) % 2 == 0; }

namespace {
// Text with the blink bit or a cursor on screen needs waking for the blink.
bool BlinkMatters() {
  if (Vga().open) return false;
  if (Console().lineInput) return true;
  return std::any_of(Console().cells.begin(), Console().cells.end(), [](const Cell& c) { return c.attr & 0x80; });
}
}  // namespace

HostCore::Clock::time_point HostCore::NextBlinkChange(Clock::time_point now) const {
  if (!BlinkMatters()) return kNever;
  return start_ + ((now - start_) / kBlinkPhase + 1) * kBlinkPhase;
}

void HostCore::PresentIfBlinkChanged(Clock::time_point now) {
  if (BlinkVisible(now) == presentedBlink_ || !BlinkMatters()) return;
  if (shownText_ && *shownText_ == ShownTextNow()) {
    ShowBlinkPhase(now);
  } else {
    Present();
  }
}

HostCore::ShownText HostCore::ShownTextNow() {
  return {Console().cells, ScreenCursorColumn(), ScreenCursorRow(), Console().lineInput};
}

// Nothing but the blink phase changed since the text screen was shown.
void HostCore::ShowBlinkPhase(Clock::time_point now) {
  presentedAt_ = RetraceAt(now);
  presentedBlink_ = BlinkVisible(now);
  ShowBlink(presentedBlink_, Console().lineInput && presentedBlink_);
}

// From the first retrace wait of a graphics frame until the second has been
// served, the figure may be erased and not yet drawn again: that picture is
// never shown.
bool HostCore::HalfDrawn() const { return Vga().open && frameBegun_; }

void HostCore::Present() {
  if (gone_) return;
  presentedAt_ = RetraceCount();
  presentedBlink_ = BlinkVisible(Clock::now());
  ShowScreen(presentedBlink_, Console().lineInput && !Vga().open && presentedBlink_);
  if (Vga().open) {
    shownText_.reset();
  } else {
    shownText_ = ShownTextNow();
  }
}

// --- Keys --------------------------------------------------------------------

void HostCore::LiveKey(const ScriptKey& key) {
  if (!scripting_ || key.isBreak || key.isClose) pending_.push_back(key);
}

void HostCore::StripKey(std::string_view token, bool down) {
  // The strip's keys repeat apart from the keyboard's places.
  const std::uint64_t source = std::hash<std::string_view>{}(token) ^ 0x5354524950ULL;
  if (!down) {
    repeat_.Release(source);
    return;
  }
  const std::optional<Key> key = StripKeyOf(token);
  if (!key) return;
  repeat_.Press(source, Clock::now());
  repeat_.AlsoTypes(*key);
  LiveKey(ScriptKey{*key});
}

void HostCore::TypeRepeats(Clock::time_point now) {
  for (const Key& k : repeat_.Due(now)) LiveKey(ScriptKey{k});
}

// The keys due where the game looks at the keyboard (PollKeys, or a blocking
// wait that got its key). A person's keys are typed in the first look of
// each retrace of the game's clock, each recorded at that retrace: a replay
// types them in the same look, wherever it runs.
void HostCore::KeysDue() {
  const std::int64_t now = clock_.Retrace();
  if (now > lookedAt_ && !pending_.empty()) {
    std::deque<ScriptKey> keys;
    keys.swap(pending_);
    for (const ScriptKey& k : keys) {
      const bool typed = k.isClose || k.isBreak || PressKey(k.key);  // a key may find the buffer full
      if (typed && recorder_) recorder_(k, now);
      if (k.isClose) ExitProgram(0, ExitKind::WindowClosed);
      if (k.isBreak) TypeBreak();
    }
  }
  lookedAt_ = now;
  player_.TypeDueKeys(now);
  if (scripting_ && !replay_ && player_.Exhausted()) {
    scripting_ = false;
    if (realTimeAfterScript_) {
      // The script is typed: real time takes over, and the game's clock
      // follows the retraces the game has been served so far.
      onGameClock_ = false;
      clock_.FollowServed(Vga().servedRetrace, Vga().servedCalls);
    }
  }
}

}  // namespace hop
