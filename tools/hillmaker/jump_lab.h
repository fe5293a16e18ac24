#pragma once
// Jumps on the hill pictures with the game's own jump code: the picture
// loaded by the game's loader, the hill put into force by PrepareHill, the
// frame loop, the distance, the slope and the verdict of the game. No gusts
// and equal judges (every random number is 999, as --rng-constant 999).
//
// Header-only, so that the hills' tests use the very same runs as the tool.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/key_script.h"
#include "core/files.h"
#include "core/random.h"
#include "game/cup_state.h"
#include "game/game_data.h"
#include "game/jump_state.h"
#include "game/sine_table.h"
#include "host/headless/headless_host.h"
#include "jump/flight.h"
#include "jump/frame_loop.h"
#include "jump/hill_params.h"
#include "jump/hill_picture.h"
#include "jump/jump.h"
#include "jump/jump_driver.h"
#include "jump/jumper.h"
#include "pc/console/console.h"
#include "pc/exit.h"
#include "pc/graphics.h"
#include "pc/host.h"
#include "pc/primitives.h"
#include "pc/vga/vga.h"
#include "shell/program_state.h"

namespace hillmaker {

constexpr std::uint32_t kRandomConstant = 999;

// A key the player presses, by the frame of the jump (from 0, the frame in
// which the start key was taken) in which the game reads it. An arrow key
// arrives as two characters and acts in the frame after.
struct Press {
  int frame = 0;
  char key = 0;  // 'U' Up (take-off), 'L' Left, 'R' Right, 't' telemark, 'r' both feet
  bool operator==(const Press&) const = default;
};
using Presses = std::vector<Press>;

inline bool IsArrow(char key) { return key == 'U' || key == 'L' || key == 'R'; }

inline hop::Key KeyOf(char key) {
  switch (key) {
    case 'U': return {0, hop::kScanUp};
    case 'L': return {0, hop::kScanLeft};
    case 'R': return {0, hop::kScanRight};
    case 't':
    case 'r': return {static_cast<std::uint8_t>(key), 0};
    default: throw std::invalid_argument(std::string("no such jump key: ") + key);
  }
}

// The first frame in which the game can read the key after `p`: an arrow
// takes two frames, and a key is never read in the frame in which the one
// before it was taken.
inline int NextFreeFrame(const Press& p) { return p.frame + (IsArrow(p.key) ? 2 : 1); }

// Throws unless the presses come in frame order, one at a time.
inline void CheckPresses(const Presses& presses) {
  int free = 0;
  for (const Press& p : presses) {
    KeyOf(p.key);
    if (p.frame < free)
      throw std::invalid_argument("a press in frame " + std::to_string(p.frame) + " comes too soon");
    free = NextFreeFrame(p);
  }
}

// The jump as a key script of the game's command line: a Space at the start
// prompt, each press N retraces after the previous key was taken (the start
// key is taken just before frame 0; a key typed N retraces after a key taken
// in frame f is read in frame f + N), and an Esc for "Paina jotain...", which
// also ends free practice.
inline std::string KeyScriptOf(const Presses& presses) {
  CheckPresses(presses);
  std::string script = "<Space>";
  int taken = 0;
  for (const Press& p : presses) {
    script += "<wait " + std::to_string(p.frame - taken) + ">";
    switch (p.key) {
      case 'U': script += "<Up>"; break;
      case 'L': script += "<Left>"; break;
      case 'R': script += "<Right>"; break;
      default: script += p.key;
    }
    taken = NextFreeFrame(p) - 1;
  }
  return script + "<Esc>";
}

// The presses of a key script written by KeyScriptOf.
inline Presses PressesOf(const std::string& script) {
  hop::KeyScriptParse parsed = hop::ParseKeyScript(script);
  if (parsed.error) throw std::invalid_argument(parsed.error->Message());
  const auto& keys = parsed.script.keys;
  using Timing = hop::ScriptKey::Timing;
  if (keys.size() < 2 || keys.front().timing != Timing::Plain || keys.back().timing != Timing::Plain)
    throw std::invalid_argument("a jump's script starts and ends with a plain key");
  Presses presses;
  int taken = 0;
  for (std::size_t i = 1; i + 1 < keys.size(); ++i) {
    const hop::ScriptKey& k = keys[i];
    if (k.timing != Timing::Wait)
      throw std::invalid_argument("a press in a jump's script is timed with <wait N>");
    char key = static_cast<char>(k.key.ch);
    if (k.key.ch == 0) {
      key = k.key.scan == hop::kScanUp      ? 'U'
            : k.key.scan == hop::kScanLeft  ? 'L'
            : k.key.scan == hop::kScanRight ? 'R'
                                            : 0;
    }
    Press p{taken + static_cast<int>(k.retraces), key};
    KeyOf(p.key);
    presses.push_back(p);
    taken = NextFreeFrame(p) - 1;
  }
  CheckPresses(presses);
  return presses;
}

// What became of a jump.
struct Flight {
  int distance = 0;     // metres, as the game measured
  bool onSnow = false;  // the ski tail came down on the snow or the K-line, not below the screen
  bool clean = false;   // the judges saw a landing, not a fall
  bool landingKey = false;
  bool telemark = false;
  double bodyAngle = 0;         // at touch-down
  double slopeAngle = 0;        // as the game's slope scan found it
  double riseSpeed = 0;         // from the take-off; it does not change in the air
  double speedFactor = 0;       // at the end of the flight
  bool pushedTooEarly = false;  // the take-off struck the too-early penalty
  int frames = 0;               // frames of the in-run and flight loop
  int edgeFrame = -1;           // the first frame past the take-off edge
  hop::ScreenPoint foot;        // the ski tail's probe point in the last frame
  // FigureAnchor and BodyAngle of every frame, when asked for.
  struct At {
    hop::ScreenPoint anchor;
    double bodyAngle;
  };
  std::vector<At> path;
};

// The game's clock for runs that nobody watches: it moves only when the game
// waits for it, and a wait for a key finds none.
class LabHost final : public hop::Host {
 public:
  void PollKeys() override {}
  void WaitForKey() override { hop::ExitProgram(3, hop::ExitKind::InputExhausted); }
  std::int64_t RetraceCount() override { return retrace_; }
  void WaitUntilRetrace(std::int64_t n) override { retrace_ = std::max(retrace_, n); }
  void Pause(int) override {}
  void Tone(int) override {}

 private:
  std::int64_t retrace_ = 0;
};

// The game's devices and tables as a free-practice jump finds them after
// start-up, with the game's files from gameDir, the host given and every
// random number 999.
inline void StartPractice(const std::filesystem::path& gameDir, hop::Host& host) {
  hop::ResetProgramState();
  hop::SetGameDirectory(gameDir);
  hop::SetRandomConstant(kRandomConstant);
  hop::SetHost(&host);
  hop::LoadSineFile();
  hop::Settings.Trail = true;  // as the shipped save file has it
  hop::PracticeMode = 1;
  hop::RoundNumber = 1;
}

// Jumps with the game's frame loop, driven frame by frame.
class JumpLab {
 public:
  explicit JumpLab(const std::filesystem::path& gameDir) { StartPractice(gameDir, host_); }
  ~JumpLab() {
    hop::CloseGraphics();
    hop::SetHost(nullptr);
    hop::SetRandomConstant(std::nullopt);
  }
  JumpLab(const JumpLab&) = delete;
  JumpLab& operator=(const JumpLab&) = delete;

  // Loads the hill's picture as a jump does and keeps the screen and the
  // jump's start state for the flights to come.
  void UseHill(int hill) {
    hop::HillIndex = static_cast<std::int16_t>(hill);
    hop::OpenGraphics();
    hop::FillBox(0, 0, hop::kScreenWidth - 1, hop::kScreenHeight - 1, hop::kSkyColour);
    hop::LoadHillPicture(hop::HillIndex);
    picture_ = hop::Vga().frameBuffer;
    hop::PrepareHill();
    hop::StartJumpState();
    screen_ = hop::Vga().frameBuffer;
    start_ = hop::Jump;
  }

  // The picture as the loader left it, and the screen as the jump starts:
  // the picture with the K-line.
  const std::array<std::uint8_t, hop::kScreenWidth * hop::kScreenHeight>& Picture() const { return picture_; }
  const std::array<std::uint8_t, hop::kScreenWidth * hop::kScreenHeight>& Screen() const { return screen_; }

  // One jump with the game's frame loop, the keys pressed in the frames
  // given (in frame order), then the game's measuring and judging.
  Flight Fly(const Presses& presses, bool keepPath = false, int maxFrames = 3000) {
    CheckPresses(presses);
    // Whatever ran in between (a replay), this lab's clock and dice again.
    hop::SetHost(&host_);
    hop::SetRandomConstant(kRandomConstant);
    hop::Vga().frameBuffer = screen_;
    hop::Jump = start_;
    // The keyboard as the start prompt leaves it: empty (a key of the last
    // flight may still be waiting), the start key in Jump.LastKey.
    hop::Console().keys.clear();
    hop::Console().pendingScan = -1;
    hop::Jump.LastKey = ' ';
    Flight f;
    std::size_t next = 0;
    bool ended = false;
    for (int frame = 0; !ended && frame < maxFrames; ++frame) {
      while (next < presses.size() && presses[next].frame == frame) hop::TypeKey(KeyOf(presses[next++].key));
      const bool onInrun = hop::Jump.PosX <= 0;
      const double rise = hop::Jump.RiseSpeed;
      ended = hop::RunFrame();
      if (onInrun && hop::Jump.RiseSpeed < rise) f.pushedTooEarly = true;
      if (onInrun && hop::Jump.PosX > 0) f.edgeFrame = frame;
      f.frames = frame + 1;
      if (keepPath) f.path.push_back({hop::FigureAnchor(), hop::Jump.BodyAngle});
    }
    hop::MeasureDistance();
    hop::ScanSlope();
    hop::JudgeLanding();
    f.distance = hop::Jump.JumpDistance;
    f.foot = hop::FootPoint();
    f.onSnow = hop::Jump.ProbeColour == hop::kSnowColour || hop::Jump.ProbeColour == hop::kKLineColour;
    f.clean = !hop::Jump.Fallen;
    f.landingKey = hop::Jump.LandingStarted;
    f.telemark = hop::Jump.Telemark;
    f.bodyAngle = hop::Jump.BodyAngle;
    f.slopeAngle = hop::Jump.SlopeAngle;
    f.riseSpeed = hop::Jump.RiseSpeed;
    f.speedFactor = hop::Jump.SpeedFactor;
    return f;
  }

  // The frame of the Up key that gives the strongest push without the
  // too-early penalty: the best take-off.
  int BestTakeoffFrame() {
    int best = 0;
    double rise = -1;
    for (int f = 0, edge = Fly({}).edgeFrame; f < edge; ++f) {
      const Flight flight = Fly({{f, 'U'}});
      if (!flight.pushedTooEarly && flight.riseSpeed > rise + 1e-9) {
        rise = flight.riseSpeed;
        best = f;
      }
    }
    return best;
  }

 private:
  LabHost host_;
  std::array<std::uint8_t, hop::kScreenWidth * hop::kScreenHeight> picture_{}, screen_{};
  hop::JumpState start_;
};

// A stored jump (data/jumps/hillNN-*.keys) is a key script for the whole
// program in two lines: the main menu's free practice with the hill picked,
// then the jump's own keys.
inline std::string PracticeMenuKeys(int hill) {
  std::string keys = "2<Enter>";
  for (int i = 0; i < hill; ++i) keys += "<Down>";
  return keys + "<Space><Enter>";
}

// The outcome of a whole jump as the player makes it: MakeJump in free
// practice, the keys typed by the headless host from a key script.
struct ReplayResult {
  int distance = 0;
  bool fallen = false;
  bool telemark = false;
};

inline ReplayResult ReplayJump(const std::filesystem::path& gameDir, int hill, const std::string& script) {
  hop::KeyScriptParse parsed = hop::ParseKeyScript(script);
  if (parsed.error) throw std::invalid_argument(parsed.error->Message());
  hop::HeadlessHost host(std::move(parsed.script), std::nullopt);
  StartPractice(gameDir, host);
  hop::HillIndex = static_cast<std::int16_t>(hill);
  ReplayResult r;
  try {
    hop::MakeJump(0);
  } catch (const hop::ProgramExit&) {
    hop::SetHost(nullptr);
    hop::SetRandomConstant(std::nullopt);
    throw std::runtime_error("the key script ran out before the jump ended");
  }
  hop::SetHost(nullptr);
  hop::SetRandomConstant(std::nullopt);
  r.distance = hop::Jump.JumpDistance;
  r.fallen = hop::Jump.Fallen;
  r.telemark = hop::Jump.Telemark;
  return r;
}

}  // namespace hillmaker
