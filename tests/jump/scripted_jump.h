#pragma once
// A host for jumps driven by a key script, and the fixture hill, for the
// jump's tests and benchmarks (no test framework needed).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <vector>

#include "../test_host.h"
#include "app/key_script.h"
#include "jump/hill_params.h"
#include "pc/console/console.h"
#include "pc/exit.h"
#include "pc/host.h"
#include "pc/vga/vga.h"

namespace hop::testing {

// Keys typed as the headless host types them, by the same key-script
// player (app/key_script.h): a key with a wait is typed that many retraces
// after the previous key was taken, whether or not the game is waiting; a
// key without one is typed when the game blocks for a key. A blocking wait
// moves the clock at least to the next retrace. So a key with wait N after
// the start key is read in frame N of the jump (from 0).
class ScriptedHost : public TestHost {
 public:
  ScriptedHost& Key(std::uint8_t ch, std::optional<int> wait = std::nullopt) {
    return Add(hop::Key{ch, 0}, wait);
  }
  ScriptedHost& Scan(std::uint8_t scan, std::optional<int> wait = std::nullopt) {
    return Add(hop::Key{0, scan}, wait);
  }

  void PollKeys() override {
    if (onPoll) onPoll();
    player.TypeDueKeys(retrace);
  }
  void WaitForKey() override {
    ++blockingWaits;
    const auto at = player.NextKeyRetrace(retrace);
    if (!at) ExitProgram(3, ExitKind::InputExhausted);
    retrace = *at;
    if (onBlock) onBlock();
    player.TypeNextKey(retrace);
    player.TypeDueKeys(retrace);
  }
  void KeyTaken() override {
    TestHost::KeyTaken();
    player.KeyTaken(retrace);
  }
  // The retrace in which the game took the last key.
  std::int64_t LastTaken() const { return player.LastTakenAt(); }
  // Every scripted key has been typed.
  bool ScriptUsedUp() const { return player.Exhausted(); }
  int Beeps() const {
    int n = 0;
    for (int hz : tones) n += hz == 2000;
    return n;
  }

  KeyScriptPlayer player;
  std::function<void()> onBlock;  // called at every blocking key wait
  std::function<void()> onPoll;   // called whenever the game looks for keys

 private:
  ScriptedHost& Add(hop::Key key, std::optional<int> wait) {
    ScriptKey k{key};
    if (wait) {
      k.timing = ScriptKey::Timing::Wait;
      k.retraces = *wait;
    }
    player.Append(k);
    return *this;
  }
};

// The fixture hill: sky everywhere, the in-run level with the take-off
// edge at column 34 (on a hill with no offsets), a landing slope of snow
// falling 0.74 pixels a column from below the edge, and a level out-run at
// row 185. Snow fills everything under the surface.
inline int FixtureSurfaceRow(int x) {
  const int row = 30 + static_cast<int>((x - 34) * 0.74);
  return std::min(row, 185);
}

inline void DrawFixtureHill(std::uint8_t* frame) {
  for (int x = 34; x < kScreenWidth; ++x)
    for (int y = FixtureSurfaceRow(x); y < kScreenHeight; ++y) frame[y * kScreenWidth + x] = kSnowColour;
}

// The frame buffer and a palette as a PCX file, run-length encoded as the
// game's pictures are.
inline std::vector<std::uint8_t> EncodePcx(const std::uint8_t* frame) {
  std::vector<std::uint8_t> out(128, 0);
  out[0] = 10;  // manufacturer
  out[1] = 5;   // version
  out[2] = 1;   // run-length encoding
  out[3] = 8;   // bits per pixel
  out[8] = (kScreenWidth - 1) & 0xFF;
  out[9] = (kScreenWidth - 1) >> 8;
  out[10] = kScreenHeight - 1;
  out[65] = 1;  // planes
  out[66] = kScreenWidth & 0xFF;
  out[67] = kScreenWidth >> 8;
  const int n = kScreenWidth * kScreenHeight;
  for (int i = 0; i < n;) {
    int run = 1;
    while (i + run < n && run < 63 && frame[i + run] == frame[i]) ++run;
    if (run > 1 || frame[i] >= 192) out.push_back(static_cast<std::uint8_t>(192 + run));
    out.push_back(frame[i]);
    i += run;
  }
  out.push_back(12);
  for (int c = 0; c < 256; ++c) {
    out.push_back(static_cast<std::uint8_t>(c));
    out.push_back(static_cast<std::uint8_t>(255 - c));
    out.push_back(static_cast<std::uint8_t>(c * 7));
  }
  return out;
}

// The fixture hill as hill `hill`'s picture file in `dir`.
inline void WriteFixturePicture(const std::filesystem::path& dir, int hill) {
  std::vector<std::uint8_t> frame(kScreenWidth * kScreenHeight, 0);
  DrawFixtureHill(frame.data());
  const std::vector<std::uint8_t> pcx = EncodePcx(frame.data());
  char name[16];
  std::snprintf(name, sizeof name, "screen%02d.pcx", hill);
  std::ofstream(dir / name, std::ios::binary)
      .write(reinterpret_cast<const char*>(pcx.data()), static_cast<std::streamsize>(pcx.size()));
}

}  // namespace hop::testing
