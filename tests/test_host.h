#pragma once
// A host whose keys and clock a test controls. It needs no test framework,
// so the benchmarks use it too.
#include <array>
#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

#include "pc/console/console.h"
#include "pc/exit.h"
#include "pc/host.h"

namespace hop::testing {

// Keys come from a queue the test fills; a blocking key wait with nothing
// left ends the program with status 3, as the headless host does. The clock
// moves only when the game waits.
class TestHost : public Host {
 public:
  // Characters as typed (code page 437 bytes); Type(Key{0, scan}) for
  // arrows and the like.
  void Type(std::string_view chars) {
    for (char c : chars) queue.push_back(Key{static_cast<std::uint8_t>(c), 0});
  }
  void Type(Key key) { queue.push_back(key); }
  void TypeScan(std::uint8_t scan) { queue.push_back(Key{0, scan}); }

  void PollKeys() override {}
  void WaitForKey() override {
    ++blockingWaits;
    screens.push_back(Console().cells);
    if (queue.empty()) ExitProgram(3, ExitKind::InputExhausted);
    TypeKey(queue.front());
    queue.pop_front();
  }
  void KeyTaken() override { ++keysTaken; }
  std::int64_t RetraceCount() override { return retrace; }
  void WaitUntilRetrace(std::int64_t n) override {
    if (n > retrace) retrace = n;
  }
  void Pause(int ms) override { pausedMs += ms; }
  void Tone(int hz) override { tones.push_back(hz); }
  bool SetKeyRepeat(int, double) override { return keyRepeatWorks; }

  std::deque<Key> queue;
  std::int64_t retrace = 0;
  long pausedMs = 0;
  int blockingWaits = 0;
  int keysTaken = 0;
  std::vector<int> tones;
  bool keyRepeatWorks = true;
  // The text screen at each blocking key wait, oldest first.
  std::vector<std::array<Cell, kTextColumns * kTextRows>> screens;
};

}  // namespace hop::testing
