#include "jump/coach.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/trace.h"
#include "game/cup_state.h"
#include "game/game_data.h"
#include "jump/coach_words.h"
#include "jump/flight.h"
#include "jump/hill_params.h"
#include "pc/console/console.h"
#include "pc/overlay.h"

namespace hop {

namespace {

CoachView gView;
std::optional<CoachReport> gReport;
// The jump the coach watches, as it stood when its in-run began.
std::optional<JumpSnapshot> gSnapshot;

constexpr std::int16_t kTrialRound = -1;
// A flight the loop has not ended by now never will: the jumper is far
// below the screen long before.
constexpr int kFrameLimit = 5000;
// A take-off whose calm flight falls short of the best one by no more than
// this many metres is still a good one.
constexpr int kGoodSpanMetres = 3;
// The random numbers of calm air: no gust strikes, the landing draw spares
// every jumper it can.
constexpr std::uint32_t kCalmNumber = 999;

bool IsLandingKey(std::uint8_t key) { return key == kTelemarkKey || key == kBothFeetKey; }

// The keys of a list, each taken as soon as its frame has come.
class ListedKeys final : public FrameDevices {
 public:
  explicit ListedKeys(const std::vector<FrameKey>& keys) : keys_(keys) {}
  void WaitRetrace() override {}
  std::optional<std::uint8_t> TakeKey(int frame) override {
    if (next_ < keys_.size() && keys_[next_].frame <= frame) return keys_[next_++].key;
    return std::nullopt;
  }
  void Beep() override {}

 private:
  const std::vector<FrameKey>& keys_;
  std::size_t next_ = 0;
};

// While it lives, the jump (with its last key), the screen and the
// generator are the copy's; afterwards they are what they were before.
class OffScreen {
 public:
  explicit OffScreen(const JumpSnapshot& from)
      : jump_(Jump), random_(SaveRandomState()), picture_(Vga().frameBuffer) {
    Jump = from.jump;
    RestoreRandomState(from.random);
    Vga().frameBuffer = from.picture;
  }
  ~OffScreen() {
    Jump = jump_;
    RestoreRandomState(random_);
    Vga().frameBuffer = picture_;
  }
  OffScreen(const OffScreen&) = delete;
  OffScreen& operator=(const OffScreen&) = delete;

 private:
  JumpState jump_;
  RandomState random_;
  std::array<std::uint8_t, kScreenWidth * kScreenHeight> picture_;
};

// Puts `key` into `frame`; a key already there, and the keys right after
// it, move on a frame, as they would wait in the keyboard's buffer. The
// first bytes of the arrows go: they do nothing, and a key put between the
// two bytes of an arrow would hold its second one back.
void InsertKey(std::vector<FrameKey>& keys, int frame, std::uint8_t key) {
  std::erase_if(keys, [](const FrameKey& k) { return k.key == 0; });
  auto at = std::find_if(keys.begin(), keys.end(), [frame](const FrameKey& k) { return k.frame >= frame; });
  at = keys.insert(at, {frame, key});
  int next = frame + 1;
  for (auto it = at + 1; it != keys.end() && it->frame < next; ++it) it->frame = next++;
}

}  // namespace

void SetCoachMode(CoachMode mode) { HostOverlay().coach = static_cast<Overlay::Coach>(mode); }
CoachMode GetCoachMode() { return static_cast<CoachMode>(HostOverlay().coach); }

bool CoachWatchesThisJump() {
  const CoachMode mode = GetCoachMode();
  if (mode == CoachMode::All) return true;
  return mode == CoachMode::Practice && (PracticeMode != 0 || RoundNumber == kTrialRound);
}

JumpSnapshot TakeJumpSnapshot() {
  JumpSnapshot s;
  s.jump = Jump;
  s.picture = Vga().frameBuffer;
  s.random = SaveRandomState();
  return s;
}

PlayedJump PlayJumpAgain(const JumpSnapshot& from, const std::vector<FrameKey>& keys, Air air) {
  const OffScreen offScreen(from);
  if (air == Air::Calm) SetRandomConstant(kCalmNumber);
  ListedKeys devices(keys);
  PlayedJump p;
  double angles = 0;
  int flightFrames = 0;
  bool ended = false;
  for (int frame = 0; !ended && frame < kFrameLimit; ++frame) {
    const bool onInRun = Jump.PosX <= 0;
    const bool pressed = Jump.TakeoffPressed;
    const bool landing = Jump.LandingStarted;
    const double rise = Jump.RiseSpeed;
    const std::int16_t mark = Jump.StyleMarks[1];
    ended = RunFrame(devices, frame);
    p.frames = frame + 1;
    if (!p.windowFrame && onInRun && Jump.PosX > kTakeoffWindow) p.windowFrame = frame;
    if (!pressed && Jump.TakeoffPressed) p.takeoffFrame = frame;
    if (!landing && Jump.LandingStarted) p.landingFrame = frame;
    if (onInRun && Jump.RiseSpeed < rise) p.pushedTooEarly = true;
    if (onInRun && Jump.PosX > 0) {
      p.edgeFrame = frame;
      p.edgeRise = Jump.RiseSpeed;
    }
    p.gusts += (mark - Jump.StyleMarks[1]) / 5;
    if (Jump.PosX > 0 && !Jump.LandingStarted) {
      angles += Jump.BodyAngle;
      ++flightFrames;
    }
  }
  p.cancelled = Jump.LastKey == kKeyEsc;
  p.onGround = Jump.ProbeColour == kSnowColour || Jump.ProbeColour == kKLineColour;
  MeasureDistance();
  ScanSlope();
  p.posture = DecideLanding();
  p.distance = Jump.JumpDistance;
  p.fallen = Jump.Fallen;
  p.fallRisk = Jump.FallRisk;
  p.landingKey = Jump.LandingStarted;
  p.telemark = Jump.Telemark;
  p.bodyAngle = flightFrames ? angles / flightFrames : Jump.BodyAngle;
  return p;
}

std::vector<FrameKey> WithTakeoffAt(std::vector<FrameKey> keys, int frame) {
  std::erase_if(keys, [](const FrameKey& k) { return k.key == kTakeoffKey; });
  InsertKey(keys, frame, kTakeoffKey);
  return keys;
}

std::vector<FrameKey> WithLandingAt(std::vector<FrameKey> keys, int frame, std::uint8_t landingKey) {
  std::erase_if(keys, [](const FrameKey& k) { return IsLandingKey(k.key); });
  InsertKey(keys, frame, landingKey);
  return keys;
}

TakeoffSpan FindTakeoffSpan(const JumpSnapshot& from) {
  TakeoffSpan span;
  // The in-run without a take-off: where the key is first accepted and
  // where the edge comes.
  const PlayedJump plain = PlayJumpAgain(from, {}, Air::Calm);
  span.opens = plain.windowFrame.value_or(0);
  span.edge = plain.edgeFrame.value_or(span.opens);
  span.first = span.last = span.best = span.opens;
  if (span.edge <= span.opens) return span;

  // Every frame from the window's opening to the edge, in calm air.
  std::vector<int> distances;
  double strongest = -1;
  for (int f = span.opens; f < span.edge; ++f) {
    const PlayedJump p = PlayJumpAgain(from, {{f, kTakeoffKey}}, Air::Calm);
    distances.push_back(p.distance);
    if (!p.pushedTooEarly && p.edgeRise > strongest + 1e-9) {
      strongest = p.edgeRise;
      span.best = f;
    }
  }
  const int bestDistance = distances[static_cast<std::size_t>(span.best - span.opens)];
  span.first = span.last = span.best;
  while (span.first > span.opens &&
         distances[static_cast<std::size_t>(span.first - 1 - span.opens)] >= bestDistance - kGoodSpanMetres)
    --span.first;
  while (span.last + 1 < span.edge &&
         distances[static_cast<std::size_t>(span.last + 1 - span.opens)] >= bestDistance - kGoodSpanMetres)
    ++span.last;
  return span;
}

CoachReport AnalyseJump(const JumpSnapshot& from, const std::vector<FrameKey>& keys,
                        std::optional<TakeoffSpan> span) {
  CoachReport r;
  r.keys = keys;
  r.played = PlayJumpAgain(from, keys);
  const PlayedJump& p = r.played;
  // The span the gauge showed: the in-run with nothing but the take-off.
  r.span = span ? *span : FindTakeoffSpan(from);
  if (p.takeoffFrame) {
    r.takeoffFrames = *p.takeoffFrame - r.span.best;
  } else if (const auto up = std::find_if(keys.begin(), keys.end(),
                                          [](const FrameKey& k) { return k.key == kTakeoffKey; });
             up != keys.end() && up->frame < r.span.opens) {
    r.refusedFrames = up->frame - r.span.best;
  }
  if (p.landingFrame && p.onGround) r.landingFrames = p.frames - 1 - *p.landingFrame;

  r.bestDistance = PlayJumpAgain(from, WithTakeoffAt(keys, r.span.best)).distance;
  const PlayedJump calm = PlayJumpAgain(from, keys, Air::Calm);
  r.calmDistance = calm.distance;
  r.calmFallen = calm.fallen;

  // The last frame whose landing key still lands: from the touch-down of a
  // flight without one, back towards the edge.
  if (p.edgeFrame && !p.cancelled) {
    std::vector<FrameKey> noLanding = keys;
    std::erase_if(noLanding, [](const FrameKey& k) { return IsLandingKey(k.key); });
    const PlayedJump free = PlayJumpAgain(from, noLanding);
    const std::uint8_t kind = p.landingKey && !p.telemark ? kBothFeetKey : kTelemarkKey;
    for (int f = free.frames - 1; f > *p.edgeFrame; --f) {
      const PlayedJump t = PlayJumpAgain(from, WithLandingAt(keys, f, kind));
      if (t.posture && t.landingFrame && t.onGround) {
        r.safeLandingFrame = f;
        r.safeLandingFrames = t.frames - 1 - *t.landingFrame;
        r.safeLandingDistance = t.distance;
        break;
      }
    }
  }

  // The body angle that carries furthest: from the best take-off, the
  // arrows pressed right after the edge, in calm air, no landing key.
  if (const PlayedJump best = PlayJumpAgain(from, WithTakeoffAt({}, r.span.best), Air::Calm); best.edgeFrame) {
    int longest = -1;
    for (int presses = -3; presses <= 5; ++presses) {
      std::vector<FrameKey> arrows = WithTakeoffAt({}, r.span.best);
      for (int i = 0; i < std::abs(presses); ++i)
        arrows.push_back({*best.edgeFrame + 1 + i, presses > 0 ? kScanRight : kScanLeft});
      const PlayedJump t = PlayJumpAgain(from, arrows, Air::Calm);
      if (t.distance > longest) {
        longest = t.distance;
        r.bestBodyAngle = t.bodyAngle;
        r.bestBodyPresses = presses;
      }
    }
  }
  return r;
}

std::string CoachJson(const CoachReport& r, const std::vector<std::string>& lines) {
  const auto number = [](std::optional<int> v) { return v ? std::to_string(*v) : std::string("null"); };
  const auto angle = [](double a) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", a);
    return std::string(buf);
  };
  std::string j = "{\"takeoff_frames\":" + number(r.takeoffFrames);
  j += ",\"landing_frames\":" + number(r.landingFrames);
  j += ",\"best_distance\":" + std::to_string(r.bestDistance);
  j += ",\"span\":[" + std::to_string(r.span.first - r.span.best) + "," + std::to_string(r.span.last - r.span.best) +
       "]";
  j += ",\"best_frame\":" + std::to_string(r.span.best);
  j += ",\"safe_landing_frames\":" + number(r.safeLandingFrames);
  j += ",\"safe_landing_distance\":" + number(r.safeLandingDistance);
  j += ",\"calm_distance\":" + std::to_string(r.calmDistance);
  j += ",\"gusts\":" + std::to_string(r.played.gusts);
  j += ",\"body_angle\":" + angle(r.played.bodyAngle);
  j += ",\"best_body_angle\":" + angle(r.bestBodyAngle);
  j += ",\"words\":[";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i) j += ",";
    AppendJsonString(j, lines[i]);
  }
  return j + "]}";
}

const CoachView& CurrentCoachView() { return gView; }
const std::optional<CoachReport>& LastCoachReport() { return gReport; }

namespace {

// The hosts draw from the overlay.
void ShowView() {
  Overlay& o = HostOverlay();
  o.gauge = gView.inRun;
  o.frame = gView.frame;
  o.opens = gView.span.opens;
  o.edge = gView.span.edge;
  o.first = gView.span.first;
  o.best = gView.span.best;
  o.last = gView.span.last;
  o.lines = gView.lines;
}

}  // namespace

void CoachStartInRun() {
  gView = {};
  gSnapshot.reset();
  gReport.reset();
  if (CoachWatchesThisJump()) {
    gSnapshot = TakeJumpSnapshot();
    gView.span = FindTakeoffSpan(*gSnapshot);
    gView.inRun = true;
  }
  ShowView();
}

void CoachFrame(int frame, bool onInRun) {
  if (!gSnapshot) return;
  gView.frame = frame;
  gView.inRun = onInRun;
  HostOverlay().gauge = onInRun;
  HostOverlay().frame = frame;
}

std::optional<CoachReport> CoachEndJump(const std::vector<FrameKey>& keys) {
  gView.inRun = false;
  if (!gSnapshot) {
    ShowView();
    return std::nullopt;
  }
  gReport = AnalyseJump(*gSnapshot, keys, gView.span);
  gView.lines = CoachLines(*gReport);
  gSnapshot.reset();
  ShowView();
  return gReport;
}

void CoachClear() {
  gView = {};
  gSnapshot.reset();
  gReport.reset();
  ShowView();
}

}  // namespace hop
