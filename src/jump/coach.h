#pragma once
// The coach: shows the in-run and says, after a jump, what each key press
// did and what it cost. It never changes the jump: it keeps a copy of the
// jump's state, the hill's picture and the random generator as they were
// when the in-run began, and plays the jump again from that copy, off the
// screen, with the game's own frame loop and with one key moved. Every
// table, the generator and the clock are left exactly as they were.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/random.h"
#include "game/jump_state.h"
#include "jump/frame_loop.h"
#include "pc/vga/vga.h"

namespace hop {

// Off; on for free practice and the trial round; on for every jump.
enum class CoachMode : std::uint8_t { Off, Practice, All };
void SetCoachMode(CoachMode mode);
CoachMode GetCoachMode();
// Whether the coach watches the jump about to be made (reads PracticeMode
// and RoundNumber).
bool CoachWatchesThisJump();

// The jump as it stood when the in-run began.
struct JumpSnapshot {
  JumpState jump;
  std::array<std::uint8_t, kScreenWidth * kScreenHeight> picture{};
  RandomState random;
};
JumpSnapshot TakeJumpSnapshot();

// The air as drawn by the generator, or calm: no gust and every drawn fall
// spared (the judges' and the gusts' numbers all 999).
enum class Air : std::uint8_t { AsDrawn, Calm };

// A jump played again off the screen, and what the frame loop showed of it.
struct PlayedJump {
  int frames = 0;  // frames of the in-run and flight loop
  int distance = 0;
  bool cancelled = false;
  bool onGround = false;  // the loop ended with the ski tail on the snow
  bool landingKey = false;
  bool telemark = false;
  bool posture = false;  // body and slope together were enough to land
  bool fallen = false;
  long long fallRisk = 0;
  bool pushedTooEarly = false;  // the too-early penalty struck on the in-run
  std::optional<int> takeoffFrame;  // the frame that accepted the take-off key
  std::optional<int> landingFrame;  // the frame that took the first landing key
  std::optional<int> edgeFrame;     // the first frame past the edge
  std::optional<int> windowFrame;   // the first frame that would accept the take-off key
  int gusts = 0;
  double edgeRise = 0;   // RiseSpeed at the edge
  double bodyAngle = 0;  // the mean body angle of the flight before the landing key
};

// Plays the jump of `from` again with `keys` (each taken in its frame) and
// measures and judges it as the game does. Leaves Jump, the screen, the
// generator and the clock as they were.
PlayedJump PlayJumpAgain(const JumpSnapshot& from, const std::vector<FrameKey>& keys, Air air = Air::AsDrawn);

// The keys with every take-off key taken out and one put in `frame` (a key
// already taken there, and those right after it, move a frame later; the
// arrows' first bytes, which do nothing, go).
std::vector<FrameKey> WithTakeoffAt(std::vector<FrameKey> keys, int frame);
// The keys with every landing key taken out and `landingKey` put in `frame`.
std::vector<FrameKey> WithLandingAt(std::vector<FrameKey> keys, int frame, std::uint8_t landingKey);

// Where a take-off is good on this hill, in frames of the in-run (from 0).
struct TakeoffSpan {
  int opens = 0;  // the first frame that accepts the take-off key
  int edge = 0;   // the frame the jumper passes the edge without a take-off
  int first = 0;  // the good span: a calm flight no more than a few metres
  int last = 0;   //   short of the best
  int best = 0;   // the strongest push without the too-early penalty
};
// The span of the in-run of `from`, with no other key pressed.
TakeoffSpan FindTakeoffSpan(const JumpSnapshot& from);

// The coach's findings about one jump.
struct CoachReport {
  TakeoffSpan span;
  std::vector<FrameKey> keys;         // the keys of the jump as made
  PlayedJump played;                  // the jump as made
  std::optional<int> takeoffFrames;   // the take-off's frame − the best frame: negative is early
  std::optional<int> refusedFrames;   // without a take-off: an Up refused this early against the best
  std::optional<int> landingFrames;   // frames from the landing key to the touch-down
  int bestDistance = 0;               // the take-off at the best frame, the rest as played
  std::optional<int> safeLandingFrame;     // the last frame whose landing key still lands
  std::optional<int> safeLandingFrames;    //   and how many frames before the touch-down it is
  std::optional<int> safeLandingDistance;  // the landing key there, the rest as played
  int calmDistance = 0;               // the same keys in calm air
  bool calmFallen = false;
  double bestBodyAngle = 0;           // the flight angle that carries furthest here
  int bestBodyPresses = 0;            // Right (negative: Left) presses after the edge to hold it
};
// `span` is FindTakeoffSpan(from), when it is known already.
CoachReport AnalyseJump(const JumpSnapshot& from, const std::vector<FrameKey>& keys,
                        std::optional<TakeoffSpan> span = std::nullopt);

// The report as the trace's `coach` object (JSON).
std::string CoachJson(const CoachReport& report, const std::vector<std::string>& lines);

// The jump the coach watches now, for the hosts: the in-run gauge while the
// jumper runs, and one or two lines of words (UTF-8) once the jump is over.
struct CoachView {
  bool inRun = false;  // the gauge is shown
  int frame = 0;       // frames of the in-run so far
  TakeoffSpan span;
  std::vector<std::string> lines;
};
const CoachView& CurrentCoachView();
// The findings about the last jump the coach watched.
const std::optional<CoachReport>& LastCoachReport();

// The jump driver's calls: before the in-run, once per frame, and after
// the jump (the report's words, also for the trace; nothing when the coach
// does not watch the jump).
void CoachStartInRun();
void CoachFrame(int frame, bool onInRun);
std::optional<CoachReport> CoachEndJump(const std::vector<FrameKey>& keys);
// The words go when the jump screen closes.
void CoachClear();

}  // namespace hop
