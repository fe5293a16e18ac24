#pragma once
// The host presents the emulated PC to the world. The game calls it only
// where a DOS program would block or touch the hardware: waiting for a key,
// waiting for the retrace, pausing, the speaker.
//
// Time: the display begins a vertical retrace 70 times a second and the
// game's clock counts retraces (retrace n begins at n/70 s).
#include <cstdint>

#include "pc/exit.h"

namespace hop {

class Host {
 public:
  virtual ~Host() = default;

  // Delivers whatever keys are due now into the console's keyboard buffer
  // (TypeKey); called by KeyWaiting and before every key read.
  virtual void PollKeys() = 0;
  // Called with an empty keyboard buffer: blocks until a key has been typed
  // (or ends the program by throwing ProgramExit).
  virtual void WaitForKey() = 0;
  // A key (both bytes of a two-byte key) has been taken from the buffer.
  virtual void KeyTaken() {}

  // The number of the latest retrace that has begun.
  virtual std::int64_t RetraceCount() = 0;
  // Blocks until retrace n has begun (returns at once if it has).
  virtual void WaitUntilRetrace(std::int64_t n) = 0;
  // WaitRetrace has served its retrace and returns. The game waits for the
  // retrace twice a frame; `frameStart` marks the first of the two, which
  // comes after the frame before was drawn: the picture is whole here, and
  // may be half drawn until the second.
  virtual void RetraceServed(bool /*frameStart*/) {}
  // Pause(ms) of the console.
  virtual void Pause(int ms) = 0;

  // The speaker: a square wave of hz, or silence for 0.
  virtual void Tone(int hz) = 0;

  // The keyboard's auto-repeat: a held key repeats after delayMs at
  // perSecond characters a second. Returns false when it cannot be set.
  virtual bool SetKeyRepeat(int /*delayMs*/, double /*perSecond*/) { return true; }

  // The graphics screen was opened (true) or closed (false).
  virtual void GraphicsModeChanged(bool /*open*/) {}
  // The program is ending (after the exit hook, before main returns the
  // status): a window host keeps an error message on screen until a key.
  virtual void ProgramEnding(const ProgramExit& /*exit*/) {}
};

// The host in force; tests install a small one of their own.
Host& CurrentHost();
void SetHost(Host* host);

}  // namespace hop
