#pragma once
// The frame loop of a jump: in-run, take-off and flight, one model step per
// frame, until the ski tail touches the ground, the figure falls below the
// screen or Esc is pressed.

#include <cstdint>
#include <optional>
#include <vector>

#include "game/input_contexts.h"

namespace hop {

// The take-off key is refused until the jumper has passed this point.
constexpr double kTakeoffWindow = -15;

// What a frame asks of the machine: the retrace, the keyboard, the speaker.
// The game's own jump uses the emulated PC; the coach plays a jump again
// off-screen with its keys from a list and nothing to wait for or hear.
class FrameDevices {
 public:
  virtual ~FrameDevices() = default;
  // Called as frame `frame` (from 0) begins.
  virtual void StartFrame(int /*frame*/) {}
  virtual void WaitRetrace() = 0;
  // The key taken in frame `frame` (from 0), when one is waiting.
  virtual std::optional<std::uint8_t> TakeKey(int frame) = 0;
  virtual void Beep() = 0;
  // What the keys do now, for the page's key strip.
  virtual void EnterContext(Ctx /*ctx*/) {}
};

// A key taken by the frame loop, and the frame (from 0) that took it.
struct FrameKey {
  int frame = 0;
  std::uint8_t key = 0;
  bool operator==(const FrameKey&) const = default;
};

// The emulated PC's retrace, keyboard and speaker; keeps every key taken.
class LiveFrameDevices : public FrameDevices {
 public:
  void WaitRetrace() override;
  std::optional<std::uint8_t> TakeKey(int frame) override;
  void Beep() override;
  void EnterContext(Ctx ctx) override;
  std::vector<FrameKey> taken;
};

// Runs the loop on Jump (at its start values, the start prompt erased) and
// returns the number of frames it ran. Jump.LastKey is 27 if the jump was
// cancelled.
int RunFrameLoop(FrameDevices& devices);
int RunFrameLoop();

// One frame of the loop; returns true when the loop ends after it.
bool RunFrame(FrameDevices& devices, int frame);
bool RunFrame();

}  // namespace hop
