#pragma once
// What both interactive hosts (the window and the page) share: the game's
// clock and its pace against real time, when a picture is shown, the keys a
// person types and their repeat, and the wait for a scripted key. A host
// derives from HostCore and adds only its plumbing: its events in (handed to
// LiveKey and Repeat()), its pictures (ShowScreen) and tones out.
//
// The clock. While a script is typed, all through a replay, and in a host
// without a real-time mode (the page) all along, the game runs on the game's
// own clock (GameClock), which real time paces at 70 retraces a second but
// which never skips a retrace: a game that falls more than a retrace behind
// is not made to catch up; its late frame shows late, and the pace starts
// again there. Otherwise (the window once its script is typed) the game runs
// on real time, and the game's clock follows the retraces the game is served,
// so that a person's keys are recorded by it.
//
// The picture is shown when the game blocks for a key or pauses, when the
// blink phase changes (about twice a second), when a retrace begins in text
// mode, and at least every 4 retraces to a game that polls the keyboard
// without waiting for the retrace. A graphics frame, which erases and redraws
// the figure between its two retrace waits, is shown only as it begins,
// whole; a pause long enough to be seen shows it when the next retrace
// begins, unless the pause comes in the middle of a frame.
//
// Keys. A person's keys wait for the game's next look at the keyboard in a new
// retrace of the game's clock; there they are typed (a key that finds the
// buffer full is lost) and recorded by that retrace, so a replay types them
// in the same look. While a script is typed (and in a replay) a person's keys
// are not taken, Ctrl-Break apart. A held key repeats at the rate the game set.
#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>

#include "app/game_clock.h"
#include "app/key_repeat.h"
#include "app/key_script.h"
#include "pc/console/console.h"
#include "pc/host.h"

namespace hop {

class HostCore : public Host {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr Clock::time_point kNever = Clock::time_point::max();
  static constexpr std::int64_t kRetracesPerSecond = 70;

  // How the host runs once its script is typed.
  enum class AfterScript {
    RealTime,   // on real time, the game's clock kept alongside (the window)
    GameClock,  // on the game's clock, paced by real time (a replay, the page)
  };

  void PollKeys() override;
  void WaitForKey() override;
  void KeyTaken() override;
  std::int64_t RetraceCount() override;
  void WaitUntilRetrace(std::int64_t n) override;
  void RetraceServed(bool frameStart) override;
  void Pause(int ms) override;
  bool SetKeyRepeat(int delayMs, double perSecond) override { return repeat_.Set(delayMs, perSecond); }

 protected:
  // replay: only the script's keys are typed, on the game's clock all along.
  // `recorder` is told every key typed into the game, scripted or a person's.
  HostCore(KeyScript script, AfterScript after, bool replay = false, KeyRecorder recorder = {});

  // --- The plumbing a host adds ---------------------------------------------

  // Takes the events that have arrived, handing keys to LiveKey and Repeat().
  virtual void PumpEvents() = 0;
  // Blocks until `until` or the next event (handled then). Never spins.
  virtual void Sleep(Clock::time_point until) = 0;
  // Shows the emulated screen rendered in this blink phase, with the cursor
  // or without.
  virtual void ShowScreen(bool blinkVisible, bool cursorVisible) = 0;
  // Only the blink phase changed since the text screen was last shown.
  virtual void ShowBlink(bool blinkVisible, bool cursorVisible) { ShowScreen(blinkVisible, cursorVisible); }
  // The game blocks for a key (the picture not yet shown), and has its key.
  virtual void KeyWaitBegins() {}
  virtual void KeyWaitEnds() {}
  // A frame began (shown: as it began, whole).
  virtual void FrameBegins(bool /*shown*/) {}
  // The game's clock is about to move on to retrace n (the page's test hold).
  virtual void Reaching(std::int64_t /*n*/) {}

  // --- For the host --------------------------------------------------------

  // A key a person typed (or Ctrl-Break, or the window's close).
  void LiveKey(const ScriptKey& key);
  // A key of the strip (a key-script token, app/strip_keys.h) pressed (down)
  // or let go: typed and repeated as the keyboard's own key.
  void StripKey(std::string_view token, bool down);
  KeyRepeat& Repeat() { return repeat_; }
  // The picture is gone (the window closed): nothing is shown or waited for
  // in real time any more, and a key wait ends the program as closing did.
  void PictureGone() { gone_ = true; }
  bool Gone() const { return gone_; }
  bool Replay() const { return replay_; }

  // Renders the emulated screen and shows it.
  void Present();
  void PresentIfBlinkChanged(Clock::time_point now);
  Clock::time_point NextBlinkChange(Clock::time_point now) const;
  std::int64_t PresentedAt() const { return presentedAt_; }
  // Real time's retrace, counted from the host's start.
  std::int64_t RetraceAt(Clock::time_point t) const;
  // Real time lost to lags longer than a retrace, in retraces.
  std::int64_t LateRetraces() const { return lateRetraces_; }
  // The pace starts again now, where the game's clock is (after a hold).
  void RestartPace();

  // A blocking wait wakes at least this often even with nothing to do.
  static constexpr auto kLongestSleep = std::chrono::milliseconds(1000);

 private:
  Clock::time_point TimeOfRetrace(std::int64_t n) const;
  Clock::time_point Deadline(std::int64_t ticks);
  bool BlinkVisible(Clock::time_point t) const;
  void ShowBlinkPhase(Clock::time_point now);
  bool HalfDrawn() const;
  void TypeRepeats(Clock::time_point now);
  void KeysDue();

  // What a text picture shows besides the blink phase.
  struct ShownText {
    std::array<Cell, kTextColumns * kTextRows> cells;
    int cursorColumn, cursorRow;
    bool lineInput;
    bool operator==(const ShownText&) const = default;
  };
  static ShownText ShownTextNow();

  const bool replay_;
  const bool realTimeAfterScript_;
  bool scripting_;    // a script (or a replay) is being typed
  bool onGameClock_;  // the game runs on clock_
  KeyRecorder recorder_;
  KeyScriptPlayer player_;
  KeyRepeat repeat_;
  // The game's clock: the one the game runs on while on it, kept alongside
  // real time otherwise; the keys are recorded by it.
  GameClock clock_;
  std::deque<ScriptKey> pending_;  // a person's keys not yet typed
  std::int64_t lookedAt_ = -1;     // the game clock's retrace when the game last looked
  const Clock::time_point start_;
  // Pacing the game's clock: retrace ticks anchorTicks_ is due at anchorAt_.
  Clock::time_point anchorAt_;
  std::int64_t anchorTicks_ = 0;
  std::int64_t lateRetraces_ = 0;
  std::int64_t presentedAt_ = -1;
  bool presentedBlink_ = true;
  std::optional<ShownText> shownText_;  // what the text picture shown holds
  bool frameBegun_ = false;             // the last WaitRetrace began a frame (HalfDrawn)
  bool gone_ = false;
};

}  // namespace hop
