#pragma once
// Fixtures for the jump's tests: a host that types keys during the jump, a
// small hill drawn into the frame buffer or written as a picture file, and
// a temporary game folder.
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/trace.h"
#include "display/console/console.h"
#include "display/vga/vga.h"
#include "jump/hill_params.h"
#include "jump/jump_state.h"
#include "test_support.h"

namespace hop::testing {

// Keys as the headless host types them: a key with a wait is typed that
// many retraces after the previous key was taken, whether or not the game
// is waiting; a key without one is typed when the game blocks for a key. A
// blocking wait moves the clock at least to the next retrace. So a key with
// wait N after the start key is read in frame N of the jump (from 0).
class ScriptedHost : public TestHost {
 public:
  ScriptedHost& Key(std::uint8_t ch, std::optional<int> wait = std::nullopt) {
    script.push_back({wait, hop::Key{ch, 0}});
    return *this;
  }
  ScriptedHost& Scan(std::uint8_t scan, std::optional<int> wait = std::nullopt) {
    script.push_back({wait, hop::Key{0, scan}});
    return *this;
  }

  void PollKeys() override {
    if (onPoll) onPoll();
    while (!script.empty() && script.front().wait && retrace >= lastTaken + *script.front().wait) Deliver();
  }
  void WaitForKey() override {
    ++blockingWaits;
    if (script.empty()) ExitProgram(3, ExitKind::InputExhausted);
    const std::int64_t due = script.front().wait ? lastTaken + *script.front().wait : retrace;
    retrace = std::max(due, retrace + 1);
    if (onBlock) onBlock();
    Deliver();
  }
  void KeyTaken() override {
    ++keysTaken;
    lastTaken = retrace;
  }
  int Beeps() const {
    int n = 0;
    for (int hz : tones) n += hz == 2000;
    return n;
  }

  struct Scripted {
    std::optional<int> wait;
    hop::Key key;
  };
  std::deque<Scripted> script;
  std::int64_t lastTaken = 0;
  std::function<void()> onBlock;  // called at every blocking key wait
  std::function<void()> onPoll;   // called whenever the game looks for keys

 private:
  void Deliver() {
    TypeKey(script.front().key);
    script.pop_front();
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

// A test whose game folder is a fresh temporary directory holding the
// fixture hill as every hill's picture, and whose trace goes to a file
// there.
class JumpTest : public GameTest {
 protected:
  JumpTest() {
    SetHost(&keys);
    dir_ = std::filesystem::temp_directory_path() /
           ("hoplaus-jump-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    SetGameDirectory(dir_);
    PictureBuffer.assign(kPictureBufferSize, 0);
  }
  ~JumpTest() override {
    CloseTrace();
    SetGameDirectory(".");
    std::filesystem::remove_all(dir_);
  }

  void WriteFixturePictures() {
    std::vector<std::uint8_t> frame(kScreenWidth * kScreenHeight, 0);
    DrawFixtureHill(frame.data());
    const std::vector<std::uint8_t> pcx = EncodePcx(frame.data());
    for (int h = 0; h < kHills; ++h) {
      char name[16];
      std::snprintf(name, sizeof name, "screen%02d.pcx", h);
      std::ofstream(dir_ / name, std::ios::binary)
          .write(reinterpret_cast<const char*>(pcx.data()), static_cast<std::streamsize>(pcx.size()));
    }
  }

  void StartTrace() { ASSERT_TRUE(OpenTrace(dir_ / "trace.jsonl")); }
  std::vector<std::string> TraceLines() {
    CloseTrace();
    std::ifstream f(dir_ / "trace.jsonl");
    std::vector<std::string> lines;
    for (std::string line; std::getline(f, line);) lines.push_back(line);
    return lines;
  }

  // The text last written into graphics cells (column, row) onwards.
  static std::string CellsAt(int column, int row, int length) {
    std::string s;
    for (int c = column; c < column + length; ++c)
      s.push_back(static_cast<char>(Console().graphicsCells[(row - 1) * kGraphicsTextColumns + (c - 1)].ch));
    return s;
  }
  static std::uint8_t CellColour(int column, int row) {
    return Console().graphicsCells[(row - 1) * kGraphicsTextColumns + (column - 1)].attr;
  }

  ScriptedHost keys;
  std::filesystem::path dir_;
};

}  // namespace hop::testing
