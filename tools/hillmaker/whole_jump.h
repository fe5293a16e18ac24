#pragma once
// Whole jumps as the player makes them: the game's MakeJump in free
// practice, the keys typed by the headless host, run through the flight,
// the result panel and the whole out-run to "Paina jotain...", and the
// screen then compared with the hill's picture. What a fall or a slide does
// to the picture: the figure is erased with the sky's colour every frame,
// so it digs a furrow where it lies, and wherever it passes over scenery it
// leaves sky behind.
//
// Header-only, so that the hills' tests run the very same jumps as the tool.
#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "hill_rules.h"
#include "jump_lab.h"
#include "shell/save_file.h"

namespace hillmaker {

// The result panel the jump screen draws over the picture after the flight.
constexpr Box kResultPanel{70, 6, 315, 62};

// The end of one whole jump.
struct WholeJump {
  bool reachedPrompt = false;  // the game waited at "Paina jotain..."
  int distance = 0;
  bool fallen = false;
  bool landingKey = false;
  bool telemark = false;
  Screen screen{};  // the screen as "Paina jotain..." waits
  // The pixels the figure covers at the end (none when it slid off the
  // screen).
  std::vector<hop::ScreenPoint> figure;
  // The pixels the texts and the result panel painted over the picture.
  std::array<bool, kW * kH> painted{};
  // Every pixel the figure covered in any frame, the flight's and the
  // out-run's: where the jump erases whatever lay there.
  std::array<bool, kW * kH> reach{};
};

namespace detail {

// Plays a key script with the headless host, and keeps the screen each time
// the game waits for a key (before the host is asked for one: when the
// script has run out, ending the program closes the graphics screen).
class CatchingHost final : public hop::Host {
 public:
  explicit CatchingHost(hop::KeyScript script) : inner_(std::move(script), std::nullopt) {}
  void PollKeys() override { inner_.PollKeys(); }
  void WaitForKey() override {
    if (catch_) catch_();
    inner_.WaitForKey();
  }
  void KeyTaken() override { inner_.KeyTaken(); }
  std::int64_t RetraceCount() override { return inner_.RetraceCount(); }
  void WaitUntilRetrace(std::int64_t n) override { inner_.WaitUntilRetrace(n); }
  void Pause(int ms) override { inner_.Pause(ms); }
  void Tone(int hz) override { inner_.Tone(hz); }
  void RetraceServed(bool frameStart) override {
    if (frameStart && frame_) frame_();
  }
  std::function<void()> catch_, frame_;

 private:
  hop::HeadlessHost inner_;
};

inline std::string CellText(int column, int row, int length) {
  std::string s;
  for (int c = column; c < column + length; ++c)
    s += static_cast<char>(
        hop::Console()
            .graphicsCells[static_cast<std::size_t>((row - 1) * hop::kGraphicsTextColumns + (c - 1))]
            .ch);
  return s;
}

}  // namespace detail

// Makes the jump of `presses` on `hill` with MakeJump (the game directory's
// files, every random number 999) and stops it at "Paina jotain...": the
// script types nothing after the landing, so the slide runs to its end.
inline WholeJump MakeWholeJump(const std::filesystem::path& gameDir, int hill, const Presses& presses) {
  std::string script = KeyScriptOf(presses);
  script.erase(script.size() - std::string("<Esc>").size());  // nothing at "Paina jotain..."
  hop::KeyScriptParse parsed = hop::ParseKeyScript(script);
  if (parsed.error) throw std::invalid_argument(parsed.error->Message());
  detail::CatchingHost host(std::move(parsed.script));
  WholeJump w;
  host.catch_ = [&w] {
    if (detail::CellText(1, 24, 15) != "Paina jotain...") return;
    w.reachedPrompt = true;
    std::copy_n(hop::FrameBuffer(), w.screen.size(), w.screen.begin());
    // The texts' cells: a cell the console wrote holds its colour.
    for (int row = 1; row <= hop::kGraphicsTextRows; ++row)
      for (int column = 1; column <= hop::kGraphicsTextColumns; ++column) {
        const hop::Cell c = hop::Console().graphicsCells[static_cast<std::size_t>(
            (row - 1) * hop::kGraphicsTextColumns + (column - 1))];
        if (c.ch == ' ' && c.attr == 0) continue;
        for (int y = 8 * (row - 1); y < 8 * row; ++y)
          for (int x = 8 * (column - 1); x < 8 * column; ++x)
            w.painted[static_cast<std::size_t>(y * kW + x)] = true;
      }
    for (int y = kResultPanel.y1; y <= kResultPanel.y2; ++y)
      for (int x = kResultPanel.x1; x <= kResultPanel.x2; ++x)
        w.painted[static_cast<std::size_t>(y * kW + x)] = true;
    const HillPlace place(hop::HillIndex);
    for (int y = place.startTextY; y <= std::min(kH - 1, place.startTextY + 8); ++y)
      for (int x = place.startTextX; x <= std::min(kW - 1, place.startTextX + 104); ++x)
        w.painted[static_cast<std::size_t>(y * kW + x)] = true;
    // The figure as it lies: drawn alone on an empty screen.
    hop::Vga().frameBuffer.fill(0);
    hop::DrawJumper(1, hop::kSkisOnSlope);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if (hop::ReadPixel(x, y) != 0) {
          w.figure.push_back({x, y});
          w.reach[static_cast<std::size_t>(y * kW + x)] = true;
        }
    for (std::size_t i = 0; i < w.reach.size(); ++i) w.reach[i] = w.reach[i] && !w.painted[i];
    std::copy(w.screen.begin(), w.screen.end(), hop::FrameBuffer());
  };
  // As each frame begins the figure of the frame before is whole on the
  // screen: its pixels are those near its anchor in the figure's colours
  // that the picture does not have there.
  Screen shown{};
  bool loaded = false;
  host.frame_ = [&] {
    if (!loaded) {
      // The first frame: the screen is the picture with the texts and the
      // K-line, the figure not yet drawn.
      std::copy_n(hop::FrameBuffer(), shown.size(), shown.begin());
      loaded = true;
    }
    const hop::ScreenPoint a = hop::FigureAnchor();
    for (int y = std::max(0, a.y - 12); y <= std::min(kH - 1, a.y + 12); ++y)
      for (int x = std::max(0, a.x - 14); x <= std::min(kW - 1, a.x + 14); ++x) {
        const auto i = static_cast<std::size_t>(y * kW + x);
        const std::uint8_t c = hop::FrameBuffer()[i];
        if (c != shown[i] && (c == 15 || c == 2 || c == 10)) w.reach[i] = true;
      }
  };
  StartPractice(gameDir, host);
  hop::HillIndex = static_cast<std::int16_t>(hill);
  try {
    hop::MakeJump(0);
  } catch (const hop::ProgramExit&) {
  }
  hop::SetHost(nullptr);
  hop::SetRandomConstant(std::nullopt);
  w.distance = hop::Jump.JumpDistance;
  w.fallen = hop::Jump.Fallen;
  w.landingKey = hop::Jump.LandingStarted;
  w.telemark = hop::Jump.Telemark;
  return w;
}

// What a whole jump did to the picture.
struct Damage {
  int sceneryLost = 0;  // pixels of scenery (not sky, snow or K-line) left as sky
  hop::ScreenPoint firstLost{-1, -1};
  int furrow = 0;  // the deepest pixel left as sky, or covered by the figure, below the surface
  hop::ScreenPoint deepest{-1, -1};
  int figureBottom = -1;  // the fallen figure's lowest row, -1 when it is off the screen
  int figureDepth = 0;    // ... and how far below the surface in its column
  int leftmostDug = kW;   // the leftmost column where it left sky below the surface
  // Pixels below the surface the figure came to that are neither snow nor
  // the K-line in the picture: where it sank through something not ground.
  int dugThrough = 0;
  hop::ScreenPoint firstDugThrough{-1, -1};
};

inline Damage DamageOf(const WholeJump& w, const Screen& picture, const std::array<int, kW>& surface) {
  Damage d;
  auto depth = [&](int x, int y) {
    const int s = x >= 0 && x < kW ? surface[static_cast<std::size_t>(x)] : -1;
    return s < 0 ? 0 : y - s;
  };
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const auto i = static_cast<std::size_t>(y * kW + x);
      if (w.painted[i] || w.screen[i] != 0 || picture[i] == 0) continue;
      if (!IsGroundColour(picture[i])) {
        if (d.sceneryLost++ == 0) d.firstLost = {x, y};
      }
      if (depth(x, y) > d.furrow) d.furrow = depth(x, y), d.deepest = {x, y};
      if (depth(x, y) > 0) d.leftmostDug = std::min(d.leftmostDug, x);
    }
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const auto i = static_cast<std::size_t>(y * kW + x);
      if (!w.reach[i] || depth(x, y) <= 0 || IsGroundColour(picture[i])) continue;
      if (d.dugThrough++ == 0) d.firstDugThrough = {x, y};
    }
  for (const hop::ScreenPoint& p : w.figure) {
    if (p.y > d.figureBottom || (p.y == d.figureBottom && depth(p.x, p.y) > d.figureDepth))
      d.figureBottom = p.y, d.figureDepth = depth(p.x, p.y);
    if (depth(p.x, p.y) > d.furrow) d.furrow = depth(p.x, p.y), d.deepest = p;
  }
  return d;
}

// How deep a fallen figure may lie below the snow surface, and the lowest
// row it may reach.
constexpr int kDeepestFall = 72;
constexpr int kLowestFallRow = 195;

// The jumps a hill must take whole: falls (no landing key, a landing key
// too late, a landing too flat) and clean landings short and long.
struct TestJump {
  std::string what;
  Presses presses;
  bool fall = false;
};

// The frame in which the flight of `p` touches down.
inline int TouchDownFrame(JumpLab& lab, const Presses& p) { return lab.Fly(p).frames - 1; }

// A handful of jumps of each kind, found on the hill with the lab: the
// best take-off and none, the body held, lowered or raised.
inline std::vector<TestJump> TestJumps(JumpLab& lab, const Presses& good, const Presses& best) {
  std::vector<TestJump> jumps;
  const int up = lab.BestTakeoffFrame();
  const int edge = lab.Fly({{up, 'U'}}).edgeFrame;
  jumps.push_back({"a fall without a landing key", {}, true});
  jumps.push_back({"a fall after the best take-off", {{up, 'U'}}, true});
  {
    // The telemark key just after the skis touched the snow.
    Presses p{{up, 'U'}};
    p.push_back({TouchDownFrame(lab, p) + 1, 't'});
    jumps.push_back({"a landing key too late", p, true});
  }
  {
    // Lowered flat and below, the landing key in time but the body too flat
    // for the slope (where the slope is steep enough for that: on most
    // hills any landing key in the air saves the landing).
    Presses p{{up, 'U'}};
    for (int i = 0; i < 10; ++i) p.push_back({edge + 1 + 2 * i, 'R'});
    for (int late = 1; late <= 12; ++late) {
      Presses q = p;
      q.push_back({TouchDownFrame(lab, p) - late, 'r'});
      const Flight f = lab.Fly(q);
      if (f.landingKey && !f.clean) {
        jumps.push_back({"a landing too flat", q, true});
        break;
      }
    }
  }
  {
    const int edgeNone = lab.Fly({}).edgeFrame;
    jumps.push_back({"a short clean landing", {{edgeNone + 5, 't'}}});
  }
  jumps.push_back({"the good jump", good});
  jumps.push_back({"the best jump", best});
  return jumps;
}

// Many falls: every take-off frame (and none) with the body held, lowered
// or raised just after the edge, and no landing key or one pressed from 1
// to 6 frames before the touch-down; `every` takes every n-th take-off
// frame. Only the jumps that end in a fall.
inline std::vector<Presses> ManyFalls(JumpLab& lab, int every = 1) {
  std::vector<Presses> falls;
  const int edge = lab.Fly({}).edgeFrame;
  std::vector<int> takeoffs{-1};
  for (int f = 0; f < edge; f += every)
    if (lab.Fly({{f, 'U'}}).riseSpeed > 0) takeoffs.push_back(f);
  for (int up : takeoffs)
    for (int turns : {-3, 0, 2, 4, 6, 10}) {
      Presses p;
      if (up >= 0) p.push_back({up, 'U'});
      const int from = (up >= 0 ? lab.Fly(p).edgeFrame : edge) + 1;
      for (int i = 0; i < std::abs(turns); ++i) p.push_back({from + 2 * i, turns > 0 ? 'R' : 'L'});
      const int down = TouchDownFrame(lab, p);
      for (int late : {0, 1, 2, 3, 4, 6}) {
        Presses q = p;
        if (late > 0) {
          if (down - late < NextFreeFrame(q.empty() ? Press{-2, 't'} : q.back())) continue;
          q.push_back({down - late, late % 2 ? 't' : 'r'});
        }
        if (!lab.Fly(q).clean) falls.push_back(q);
      }
    }
  return falls;
}

// The rules a whole jump must keep on the picture; none broken gives none.
// A fallen figure that ends below row 195 at the end of a furrow dug all
// in snow is no fault of the picture: the furrow's depth is the fall's own
// (see the hills' README) and the K-line fixes how low the snow lies; `note`
// gets those.
inline std::vector<std::string> CheckWholeJump(const WholeJump& w, const Damage& d,
                                               std::string* note = nullptr) {
  std::vector<std::string> problems;
  if (!w.reachedPrompt) problems.push_back("the jump did not reach \"Paina jotain...\"");
  if (d.sceneryLost > 0)
    problems.push_back(std::to_string(d.sceneryLost) + " pixels of scenery left as sky, the first at " +
                       At(d.firstLost.x, d.firstLost.y));
  if (d.dugThrough > 0)
    problems.push_back("the figure sank through " + std::to_string(d.dugThrough) +
                       " pixels under the surface that are not snow, the first at " +
                       At(d.firstDugThrough.x, d.firstDugThrough.y));
  if (w.fallen && d.figureBottom >= 0) {
    if (d.figureDepth > kDeepestFall)
      problems.push_back("the fallen figure lies " + std::to_string(d.figureDepth) + " px below the snow");
    if (d.figureBottom > kLowestFallRow) {
      const std::string row = "the fallen figure reaches row " + std::to_string(d.figureBottom);
      if (d.dugThrough > 0)
        problems.push_back(row);
      else if (note)
        *note = row + " at the end of a furrow in snow";
    }
  }
  return problems;
}

// The stored jumps still do what they stand for: the good one a clean
// telemark from 0.9 K to 1.05 K, the best one clean beyond 1.05 K, both on
// the snow, and the same distance when the player makes them whole.
inline std::vector<std::string> CheckStoredJumps(JumpLab& lab, int hill, const Presses& good,
                                                 const Presses& best, const std::filesystem::path& gameDir) {
  std::vector<std::string> problems;
  lab.UseHill(hill);
  const int k = HillPlace(hill).kPoint;
  struct Case {
    const char* which;
    const Presses& presses;
    double least, most;
  };
  for (const Case& c : {Case{"good", good, 0.9, 1.05}, Case{"best", best, 1.05, 10}}) {
    const Flight f = lab.Fly(c.presses);
    const std::string what =
        std::string("the stored ") + c.which + " jump (" + std::to_string(f.distance) + " m)";
    if (!f.onSnow || !f.clean || (std::string(c.which) == "good" && !f.telemark))
      problems.push_back(what + " is no clean landing on the snow");
    if (f.distance < c.least * k || f.distance > c.most * k)
      problems.push_back(what + " is not between " + std::to_string(c.least) + " K and " +
                         std::to_string(c.most) + " K");
    const WholeJump w = MakeWholeJump(gameDir, hill, c.presses);
    if (w.distance != f.distance || w.fallen == f.clean)
      problems.push_back(what + " measures " + std::to_string(w.distance) + " m when made whole");
    lab.UseHill(hill);
  }
  return problems;
}

// The hill records of the save file lie between K and 1.12 K and no longer
// than the best jump stored for the hill.
template <typename BestOf>
std::vector<std::string> CheckRecords(JumpLab& lab, const std::filesystem::path& gameDir, BestOf bestOf) {
  std::vector<std::string> problems;
  std::ifstream in(gameDir / "topten.ski", std::ios::binary);
  hop::ParseSaveFile({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}, "topten.ski");
  const std::vector<hop::Hill> records(hop::HillTable.begin(), hop::HillTable.end());
  for (int hill = 0; hill < kHills; ++hill) {
    const hop::Hill& h = records[static_cast<std::size_t>(hill)];
    lab.UseHill(hill);
    const int best = lab.Fly(bestOf(hill)).distance;
    if (h.RecordDistance < h.KPoint || h.RecordDistance > 1.12 * h.KPoint || h.RecordDistance > best)
      problems.push_back("hill " + std::to_string(hill) + ": the record " + std::to_string(h.RecordDistance) +
                         " m is not between K and 1.12 K or beyond the best jump's " + std::to_string(best) +
                         " m");
  }
  return problems;
}

}  // namespace hillmaker
