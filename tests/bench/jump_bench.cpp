// The jump's speed: one frame of the loop (erase, model, draw, probe) and one
// whole jump with its out-run, the hill picture's loading included.
//   ninja -C build hoplaus_bench && ./build/hoplaus_bench
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>

#include "../jump/scripted_jump.h"
#include "core/files.h"
#include "core/random.h"
#include "game/cup_state.h"
#include "game/game_data.h"
#include "game/jump_state.h"
#include "jump/frame_loop.h"
#include "jump/hill_params.h"
#include "jump/jump.h"
#include "jump/jump_driver.h"
#include "pc/graphics.h"
#include "shell/program_state.h"

namespace hop {
namespace {

namespace fs = std::filesystem;

// Frames of a jump on the fixture hill, with the trail on; when a jump
// ends the next starts on the picture as it was (the copy back is counted,
// once a jump).
void BM_Frame(benchmark::State& state) {
  testing::ScriptedHost host;
  SetHost(&host);
  ResetProgramState();
  Vga().open = true;
  SeedRandom(1);
  Settings.Trail = true;
  testing::DrawFixtureHill(FrameBuffer());
  HillIndex = 0;
  PrepareHill();
  const VgaDevice picture = Vga();
  StartJumpState();
  for (auto _ : state) {
    if (RunFrame()) {
      Vga().frameBuffer = picture.frameBuffer;
      StartJumpState();
      Jump.LastKey = 0;
    }
  }
  SetHost(nullptr);
}
BENCHMARK(BM_Frame);

// A whole free-practice jump on hill 0: the picture read and decoded, the
// in-run, a take-off, a telemark, the result and the out-run. The game's
// own picture when the data folder has it, otherwise the fixture hill.
void BM_WholeJump(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / ("hoplaus-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path own = fs::path(HOPLAUS_SOURCE_DIR) / "data" / "screen00.pcx";
  if (fs::exists(own))
    fs::copy_file(own, dir / "screen00.pcx", fs::copy_options::overwrite_existing);
  else
    testing::WriteFixturePicture(dir, 0);
  state.SetLabel(fs::exists(own) ? "screen00.pcx" : "fixture hill");

  testing::ScriptedHost host;
  SetHost(&host);
  ResetProgramState();
  SetGameDirectory(dir);
  PictureBuffer.assign(kPictureBufferSize, 0);
  SetRandomConstant(999);
  HillIndex = 0;
  RoundNumber = 1;
  PracticeMode = 1;
  for (auto _ : state) {
    host.Key(kKeyEnter).Key('H', 45).Key('t', 115).Key(kKeyEnter);
    MakeJump(0);
  }
  SetRandomConstant(std::nullopt);
  SetGameDirectory(".");
  SetHost(nullptr);
  fs::remove_all(dir);
}
BENCHMARK(BM_WholeJump)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hop

BENCHMARK_MAIN();
