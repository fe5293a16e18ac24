#pragma once
// What a hill picture must be for the jump to work on it, checked on the
// picture as the game's loader leaves it in the frame buffer. Each check
// returns the problems it found, in words; none means the picture keeps the
// rule.
//
// Header-only, so that the hills' tests check exactly what the tool checks.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "hill_place.h"
#include "jump_lab.h"

namespace hillmaker {

using Screen = std::array<std::uint8_t, hop::kScreenWidth * hop::kScreenHeight>;

constexpr int kMaxPictureBytes = 12000;
constexpr int kW = hop::kScreenWidth;
constexpr int kH = hop::kScreenHeight;

inline std::uint8_t PixelOf(const Screen& s, int x, int y) {
  return x >= 0 && x < kW && y >= 0 && y < kH ? s[static_cast<std::size_t>(y * kW + x)] : 0;
}
inline bool IsGroundColour(std::uint8_t c) { return c == hop::kSnowColour || c == hop::kKLineColour; }
inline std::string At(int x, int y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

// Rule 1: the layout the loader relies on without checking it.
inline std::vector<std::string> CheckFileLayout(const std::vector<std::uint8_t>& file) {
  std::vector<std::string> problems;
  auto word = [&](std::size_t at) { return file[at] | (file[at + 1] << 8); };
  if (file.size() > static_cast<std::size_t>(kMaxPictureBytes))
    problems.push_back(std::to_string(file.size()) + " bytes, more than the picture buffer's 12000");
  if (file.size() < 128 + 769) return {"too short for a header and a palette"};
  if (file[0] != 10 || file[2] != 1 || file[3] != 8 || file[65] != 1)
    problems.push_back("not a run-length encoded 8-bit PCX of one plane");
  if (word(4) != 0 || word(6) != 0 || word(8) != kW - 1 || word(10) != kH - 1)
    problems.push_back("not 320×200");
  if (word(66) != kW) problems.push_back("not 320 bytes a line");
  std::size_t p = 128, n = 0;
  while (n < static_cast<std::size_t>(kW * kH) && p < file.size()) {
    const std::uint8_t b = file[p++];
    if (b >= 192) {
      if (p >= file.size()) break;
      ++p;
      n += b - 192u;
    } else {
      ++n;
    }
  }
  if (n != static_cast<std::size_t>(kW * kH))
    problems.push_back("the pixel data gives " + std::to_string(n) + " pixels, not 64000");
  else if (p >= file.size() || file[p] != 12)
    problems.push_back("no palette marker straight after the pixels");
  else if (file.size() != p + 1 + 768)
    problems.push_back("the 768 palette bytes do not end the file straight after the marker");
  return problems;
}

// The space the jumper's figure can take: in every column, the highest row
// a figure of the given flights reached, the in-run included.
struct Corridor {
  std::array<int, kW> top;  // kH where no figure came
  int steepestFall = 0;     // the most rows the figure fell in one frame
  Corridor() { top.fill(kH); }

  void Add(const Flight& flight) {
    for (std::size_t i = 1; i < flight.path.size(); ++i)
      steepestFall = std::max(steepestFall, flight.path[i].anchor.y - flight.path[i - 1].anchor.y);
    for (const Flight::At& at : flight.path) {
      // The figure reaches from 6 left of its anchor to 8 right of it, and
      // from 9 above it (the upright body) to the skis 2 below.
      for (int x = std::max(0, at.anchor.x - 6); x <= std::min(kW - 1, at.anchor.x + 8); ++x)
        top[static_cast<std::size_t>(x)] = std::min(top[static_cast<std::size_t>(x)], at.anchor.y - 9);
    }
  }
};

// The flights that mark out the corridor: every take-off frame (and none)
// with the body held as the player can hold it, raised up to three times or
// lowered up to eight (flat and below, where the flight sinks fastest), just
// after the edge or later in the flight, with or without an early landing
// key.
inline Corridor FlightCorridor(JumpLab& lab) {
  Corridor c;
  const int edge = lab.Fly({}).edgeFrame;
  // The Up key counts from the frame the jumper is 15 units before the edge.
  std::vector<int> takeoffs{-1};
  for (int f = 0; f < edge; ++f)
    if (lab.Fly({{f, 'U'}}).riseSpeed > 0) takeoffs.push_back(f);
  for (int up : takeoffs) {
    for (int turns = -3; turns <= 8; ++turns) {
      for (int delay : {1, 40}) {
        Presses p;
        if (up >= 0) p.push_back({up, 'U'});
        const int from = (up >= 0 ? lab.Fly(p).edgeFrame : edge) + delay;
        for (int i = 0; i < std::abs(turns); ++i) p.push_back({from + 2 * i, turns > 0 ? 'R' : 'L'});
        c.Add(lab.Fly(p, true));
        p.push_back({from + 2 * std::abs(turns) + 20, 't'});
        c.Add(lab.Fly(p, true));
      }
    }
  }
  return c;
}

// The name board at the bottom left: the jump screen writes the jumper's
// name and the round there, each character on a cell of sky (text rows 18 …
// 24, fifteen characters).
struct Box {
  int x1, y1, x2, y2;
  bool Contains(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};
constexpr Box kNameBoard{0, 17 * 8, 15 * 8 - 1, 25 * 8 - 1};

// The snow surface: in each column from the take-off edge on, the top of
// the ground that reaches down to the bottom of the screen (the name board
// counts as ground: it is the texts'). -1 where the bottom row is sky.
inline std::array<int, kW> SurfaceOf(const Screen& s, const HillPlace& h) {
  std::array<int, kW> surface;
  surface.fill(-1);
  for (int x = h.edgeX; x < kW; ++x) {
    int y = kH;
    while (y > 0 && (PixelOf(s, x, y - 1) != 0 || kNameBoard.Contains(x, y - 1))) --y;
    if (y < kH) surface[static_cast<std::size_t>(x)] = y;
  }
  return surface;
}

// Rule 2: the in-run's row holds no ground colour before the edge, and the
// take-off table ends right at the edge.
inline std::vector<std::string> CheckInrun(const Screen& s, const HillPlace& h) {
  std::vector<std::string> problems;
  for (int x = 0; x < h.edgeX; ++x)
    if (IsGroundColour(PixelOf(s, x, h.inrunY))) {
      problems.push_back("snow or K-line colour on the in-run at " + At(x, h.inrunY));
      break;
    }
  for (int x = std::max(0, h.edgeX - 16); x < h.edgeX; ++x)
    if (PixelOf(s, x, h.inrunY) == 0) {
      problems.push_back("no take-off table under the in-run at " + At(x, h.inrunY));
      break;
    }
  if (PixelOf(s, h.edgeX, h.inrunY) != 0) problems.push_back("the take-off table goes on past the edge");
  return problems;
}

// Rule 3: the slope falls in snow from below the edge to the right edge of
// the screen, never rising, ground all the way below it, with snow deep
// enough that a flight cannot pass through it between two frames. (Sky
// above it is rule 5's.)
inline std::vector<std::string> CheckSlope(const Screen& s, const HillPlace& h,
                                           const std::array<int, kW>& surface, int snowDepth) {
  std::vector<std::string> problems;
  int previous = h.inrunY;
  for (int x = h.edgeX; x < kW; ++x) {
    const int y = surface[static_cast<std::size_t>(x)];
    if (y < 0) {
      problems.push_back("no slope in column " + std::to_string(x));
      break;
    }
    if (PixelOf(s, x, y) != hop::kSnowColour) {
      problems.push_back("the slope's surface is not snow at " + At(x, y));
      break;
    }
    if (y < previous || (x == h.edgeX && y <= h.inrunY)) {
      problems.push_back("the slope rises at " + At(x, y));
      break;
    }
    previous = y;
    for (int d = 0; d < snowDepth && y + d < kH; ++d)
      if (PixelOf(s, x, y + d) != hop::kSnowColour) {
        problems.push_back("the snow is only " + std::to_string(d) + " deep at " + At(x, y));
        x = kW;
        break;
      }
  }
  return problems;
}

// The pixels the K-line covers, from PrepareHill's own drawing on an empty
// screen.
inline std::vector<hop::ScreenPoint> KLinePixels(const HillPlace& h) {
  hop::Vga().frameBuffer.fill(0);
  hop::DrawLine(h.kLine[0], h.kLine[1], h.kLine[2], h.kLine[3], 2, hop::kKLineColour);
  std::vector<hop::ScreenPoint> pixels;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (hop::ReadPixel(x, y) == hop::kKLineColour) pixels.push_back({x, y});
  return pixels;
}

// Rule 4: the snow surface runs under the K-line (a short stroke across
// the slope): in some of its columns the snow lies right under the line's
// pixels or among them, and wherever it does, a ski tail coming down on the
// line there measures K within 3 m.
inline std::vector<std::string> CheckKLine(const Screen& prepared, const HillPlace& h,
                                           const std::array<int, kW>& surface) {
  std::vector<std::string> problems;
  const std::vector<hop::ScreenPoint> line = KLinePixels(h);
  int left = kW, right = -1;
  for (const auto& p : line) left = std::min(left, p.x), right = std::max(right, p.x);
  int crossings = 0;
  for (int x = left; x <= right; ++x) {
    int top = kH, bottom = -1;
    for (const auto& p : line)
      if (p.x == x) top = std::min(top, p.y), bottom = std::max(bottom, p.y);
    const int s = surface[static_cast<std::size_t>(x)];
    if (s < top || s > bottom + 1) continue;
    ++crossings;
    // The first ground from above in this column: the line or the snow.
    int y = s;
    while (y > 0 && IsGroundColour(PixelOf(prepared, x, y - 1))) --y;
    const int d = h.DistanceAt(x, y);
    if (std::abs(d - h.kPoint) > 3)
      problems.push_back("a landing on the K-line at " + At(x, y) + " measures " + std::to_string(d) +
                         " m, K is " + std::to_string(h.kPoint));
  }
  if (crossings == 0) problems.push_back("the snow surface does not run under the K-line");
  return problems;
}

// Rule 5: sky wherever the figure can be, and under the texts the jump
// screen writes with a sky background.
// The rows of sky kept above the snow for the sliding figure: the highest
// it reaches on the out-runs (17 rows, measured with `hillmaker falls`) and
// a margin.
constexpr int kOutRunRoom = 20;

inline std::vector<std::string> CheckClear(const Screen& s, const HillPlace& h,
                                           const std::array<int, kW>& surface, const Corridor& c,
                                           int margin) {
  std::vector<std::string> problems;
  struct Region {
    std::string what;
    int count = 0;
    int x = 0, y = 0;
  };
  std::vector<Region> regions;
  auto clear = [&](int x1, int y1, int x2, int y2, const std::string& what) {
    for (int y = std::max(y1, 0); y <= std::min(y2, kH - 1); ++y)
      for (int x = std::max(x1, 0); x <= std::min(x2, kW - 1); ++x)
        if (PixelOf(s, x, y) != 0) {
          if (regions.empty() || regions.back().what != what) regions.push_back({what, 0, x, y});
          ++regions.back().count;
        }
  };
  // The figure's corridor, from the highest figure (less the margin) down to
  // the in-run's track or the slope.
  for (int x = 0; x < kW; ++x) {
    const int top = c.top[static_cast<std::size_t>(x)];
    if (top >= kH) continue;
    const int floor = x < h.edgeX ? h.inrunY : surface[static_cast<std::size_t>(x)];
    clear(x, top - margin, x, (floor < 0 ? kH : floor) - 1, "the jumper's corridor");
  }
  // The out-run: room to slide on the snow all the way to the right edge
  // (a sliding figure reaches up to 17 rows above the snow).
  for (int x = h.edgeX; x < kW; ++x) {
    const int floor = surface[static_cast<std::size_t>(x)];
    if (floor > 0) clear(x, floor - kOutRunRoom, x, floor - 1, "the room above the out-run");
  }
  clear(h.startTextX, h.startTextY, h.startTextX + 104, h.startTextY + 8, "the start prompt's box");
  // The labels at the left (rows 18 … 24 of the text grid, fifteen
  // characters), and the new record's two lines.
  clear(kNameBoard.x1, kNameBoard.y1, kNameBoard.x2, kNameBoard.y2, "the name board");
  clear(28 * 8, 12 * 8, 39 * 8 - 1, 13 * 8 - 1, "the new record's line");
  clear(29 * 8, 14 * 8, 39 * 8 - 1, 15 * 8 - 1, "the old record's line");
  for (const Region& r : regions)
    problems.push_back(r.what + " is not sky in " + std::to_string(r.count) + " pixels, the first at " +
                       At(r.x, r.y));
  return problems;
}

// The margin of sky kept above the highest figure, for the gusts of a real
// game that lift a jumper above any flight without them.
constexpr int kCorridorMargin = 4;

// Every rule, on the picture of `hill` as the lab's loader read it from the
// game directory, and on its file's bytes.
struct PictureReport {
  std::vector<std::string> problems;
  int steepestFall = 0;  // rows a frame, of the flights tried
};

inline PictureReport CheckPicture(JumpLab& lab, int hill, const std::vector<std::uint8_t>& file) {
  PictureReport r;
  r.problems = CheckFileLayout(file);
  lab.UseHill(hill);
  const HillPlace place(hill);
  const Corridor corridor = FlightCorridor(lab);
  const auto surface = SurfaceOf(lab.Picture(), place);
  auto add = [&](std::vector<std::string> more) {
    r.problems.insert(r.problems.end(), more.begin(), more.end());
  };
  add(CheckInrun(lab.Picture(), place));
  add(CheckSlope(lab.Picture(), place, surface, corridor.steepestFall + 1));
  add(CheckKLine(lab.Screen(), place, surface));
  add(CheckClear(lab.Picture(), place, surface, corridor, kCorridorMargin));
  r.steepestFall = corridor.steepestFall;
  return r;
}

}  // namespace hillmaker
