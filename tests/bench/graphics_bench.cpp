// How long the drawing the frame loop does each retrace takes: the figure
// erased and drawn again, a thick line, a full-screen box, and a whole hill
// picture read and decoded.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/files.h"
#include "game/cup_state.h"
#include "game/game_data.h"
#include "game/jump_state.h"
#include "game/sine_table.h"
#include "jump/hill_picture.h"
#include "jump/jumper.h"
#include "pc/primitives.h"
#include "pc/vga/vga.h"

namespace hop {
namespace {

void BM_JumperEraseAndDraw(benchmark::State& state) {
  ResetVgaDevice();
  for (int i = 0; i <= 90; ++i) SlopeSineTable[static_cast<std::size_t>(i)] = i / 90.0;
  Jump = JumpState{};
  Jump.PosX = 20;
  Jump.PosY = 15;
  Jump.BodyAngle = 35;
  Jump.SlopeAngle = 40;
  const auto posture = static_cast<std::uint8_t>(state.range(0));
  for (auto _ : state) {
    DrawJumper(0, posture);
    DrawJumper(1, posture);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_JumperEraseAndDraw)->Arg(kSkisLevel)->Arg(kSkisOnSlope);

void BM_ThickLine(benchmark::State& state) {
  ResetVgaDevice();
  for (auto _ : state) {
    DrawLine(-20, 10, 340, 190, 3, 6);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ThickLine);

void BM_FillScreen(benchmark::State& state) {
  ResetVgaDevice();
  for (auto _ : state) {
    FillBox(0, 0, 319, 199, 0);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FillScreen);

// A picture of 64,000 pixels as long runs and single pixels, as a hill
// picture would hold them.
void BM_LoadHillPicture(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / ("hoplaus-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string file(128, '\0');
  for (int n = 0; n < kScreenWidth * kScreenHeight;) {
    if (n % 320 < 300) {
      file += {static_cast<char>(255), 11};
      n += 63;
    } else {
      file.push_back(static_cast<char>(n % 7 + 1));
      n += 1;
    }
  }
  file.push_back(12);
  file.append(768, '\x80');
  std::ofstream(dir / "screen00.pcx", std::ios::binary) << file;
  SetGameDirectory(dir);
  PictureBuffer.assign(kPictureBufferSize, 0);
  HillIndex = 0;
  ResetVgaDevice();
  Vga().open = true;
  for (auto _ : state) {
    LoadHillPicture(HillIndex);
    benchmark::ClobberMemory();
  }
  state.counters["file bytes"] = static_cast<double>(file.size());
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LoadHillPicture);

}  // namespace
}  // namespace hop
