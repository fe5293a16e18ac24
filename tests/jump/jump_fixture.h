#pragma once
// The jump tests' fixture: a temporary game folder holding the fixture hill
// as every hill's picture, the scripted host, a trace file.
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/trace.h"
#include "game/jump_state.h"
#include "jump/hill_params.h"
#include "pc/console/console.h"
#include "pc/vga/vga.h"
#include "scripted_jump.h"
#include "test_support.h"

namespace hop::testing {

// The marks and score the rules give a jump of d metres on a hill of K-point
// k when every judge draws `judge` (0 above the base, 1 equal, 2 below) and
// no gust struck: shown marks, lowest and highest before the limits.
struct RuleScore {
  std::array<int, 5> marks;
  int total;
};
inline RuleScore ScoreByTheRules(int d, int k, bool fallen, bool telemark, int judge) {
  int base = 200;
  const long shortBy = std::lround((k + k / 20.0 - d) / 5);
  if (shortBy >= 1) base -= 5 * static_cast<int>(shortBy);
  base -= fallen ? 100 : telemark ? 0 : 20;
  const int other = base - 5 * (judge - 1);
  const int lowest = std::min(200, other), highest = std::max(0, other);
  const int shownBase = std::clamp(base, 0, 200), shownOther = std::clamp(other, 0, 200);
  const int style = shownBase + 4 * shownOther - lowest - highest;
  return {{shownBase, shownOther, shownOther, shownOther, shownOther},
          style + static_cast<int>(std::lround(10 * (d - 2.0 * k / 3) * 180 / k))};
}

// A test whose game folder is a fresh temporary directory holding the
// fixture hill as every hill's picture, and whose trace goes to a file
// there.
class JumpTest : public GameTest {
 protected:
  JumpTest() {
    SetHost(&keys);
    PictureBuffer.assign(kPictureBufferSize, 0);
  }
  ~JumpTest() override { CloseTrace(); }

  void WriteFixturePictures() {
    for (int h = 0; h < kHills; ++h) WriteFixturePicture(dir.Path(), h);
  }

  void StartTrace() { ASSERT_TRUE(OpenTrace(dir / "trace.jsonl")); }
  std::vector<std::string> TraceLines() {
    CloseTrace();
    std::ifstream f(dir / "trace.jsonl");
    std::vector<std::string> lines;
    for (std::string line; std::getline(f, line);) lines.push_back(line);
    return lines;
  }

  ScriptedHost keys;
  TempGameDir dir;
};

}  // namespace hop::testing
