// hillmaker: the fifteen hill pictures, from their descriptions in
// data/hills, and the jumps that show what each hill allows.
//
//   hillmaker build    paints data/hills/hillNN.txt into data/screenNN.pcx;
//                      for the eye, build/hills/hillNN.png (the hill as the
//                      jump screen shows it, twice the size, the top of the
//                      jumper's corridor marked) and build/hills/sheet.png
//                      (each hill beside the end of a fall on it)
//   hillmaker check    checks the pictures against the jump's rules, makes
//                      whole jumps (falls and clean landings, to the end of
//                      the out-run) and compares the screen with the picture,
//                      and checks the stored jumps and the hill records
//   hillmaker falls    many whole falls on each hill: the deepest furrow,
//                      where the figures rest, the scenery they erase, how
//                      high above the snow a figure comes (--verbose: each
//                      fall; --every N: every N-th take-off frame)
//   hillmaker room     where scenery may go: per row, the first column right
//                      of the jumper's corridor
//   hillmaker explore  jumps with the best take-off and the body lowered
//                      0 … 6 times: how the hill's surface catches them
//   hillmaker jumps    the jump without keys, the good and the best jump;
//                      with --write, stores them in data/jumps
//   hillmaker replay --keys SCRIPT   one jump's key script, as a player makes it
//
// Options: --hill N (one hill), --hills DIR, --out DIR (the game directory
// with the pictures), --preview DIR, --jumps DIR, --effort X (the search's
// length; 1 is about 20000 jumps a hill).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "description.h"
#include "hill_place.h"
#include "hill_rules.h"
#include "jump_lab.h"
#include "painter.h"
#include "pc/graphics.h"
#include "pc/vga/vga.h"
#include "pcx.h"
#include "preview.h"
#include "search.h"
#include "whole_jump.h"

namespace fs = std::filesystem;
using namespace hillmaker;

namespace {

struct Options {
  std::string command;
  fs::path hills = "data/hills";
  fs::path out = "data";
  fs::path preview = "build/hills";
  fs::path jumps = "data/jumps";
  int only = -1;  // one hill instead of all
  double effort = 1;
  int every = 1;       // falls: every n-th take-off frame
  bool write = false;  // store the jumps found
  bool verbose = false;
  std::string script;
};

std::vector<int> HillsOf(const Options& o) {
  if (o.only >= 0) return {o.only};
  std::vector<int> all;
  for (int hill = 0; hill < kHills; ++hill) all.push_back(hill);
  return all;
}

std::string Numbered(const char* pattern, int hill) {
  char name[40];
  std::snprintf(name, sizeof name, pattern, hill);
  return name;
}

std::vector<std::uint8_t> ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The picture as the jump screen shows it: the game's sky and K-line on it.
Rgb8Image AsShown(const PaintedHill& h, int scale) {
  hop::ResetVgaDevice();
  std::copy(h.picture.Pixels().begin(), h.picture.Pixels().end(), hop::FrameBuffer());
  const auto& k = h.place.kLine;
  hop::DrawLine(k[0], k[1], k[2], k[3], 2, hop::kKLineColour);
  std::array<std::uint8_t, kWidth * kHeight> shown;
  std::copy_n(hop::FrameBuffer(), shown.size(), shown.begin());
  return Screenshot(shown, h.palette, scale);
}

// The top of the jumper's corridor (less the margin) in magenta.
void MarkCorridor(Rgb8Image& image, int scale, const Corridor& c) {
  for (int x = 0; x < kWidth; ++x) {
    const int y = c.top[static_cast<std::size_t>(x)] - kCorridorMargin;
    if (y < 0 || y >= kHeight) continue;
    for (int dy = 0; dy < scale; ++dy)
      for (int dx = 0; dx < scale; ++dx) {
        std::uint8_t* p =
            &image.rgb[static_cast<std::size_t>(((y * scale + dy) * image.width + x * scale + dx) * 3)];
        p[0] = 255, p[1] = 0, p[2] = 255;
      }
  }
}

int Build(const Options& o) {
  fs::create_directories(o.preview);
  std::vector<Rgb8Image> sheet;
  bool ok = true;
  for (int hill : HillsOf(o)) {
    const PaintedHill h =
        PaintHill(ReadDescription(o.hills / Numbered("hill%02d.txt", hill)), HillPlace(hill));
    const std::vector<std::uint8_t> pcx = EncodePcx(h.picture, h.palette);
    const std::string file = hop::PictureFileName(hill);
    std::ofstream(o.out / file, std::ios::binary)
        .write(reinterpret_cast<const char*>(pcx.data()), static_cast<std::streamsize>(pcx.size()));
    const bool fits = pcx.size() <= static_cast<std::size_t>(kMaxPictureBytes);
    ok = ok && fits;
    std::printf("%s %6zu bytes%s\n", file.c_str(), pcx.size(), fits ? "" : "  TOO BIG");
    Rgb8Image big = AsShown(h, 2);
    {
      JumpLab lab(o.out);
      lab.UseHill(hill);
      MarkCorridor(big, 2, FlightCorridor(lab));
    }
    WritePng(o.preview / Numbered("hill%02d.png", hill), big);
    sheet.push_back(AsShown(h, 1));
    // Beside it, the end of a beginner's jump: no key after the start, a
    // fall, the figure at rest in its furrow as "Paina jotain..." waits.
    const WholeJump fall = MakeWholeJump(o.out, hill, {});
    sheet.push_back(Screenshot(fall.screen, h.palette, 1));
  }
  if (o.only < 0) WritePng(o.preview / "sheet.png", ContactSheet(sheet, 6));
  return ok ? 0 : 1;
}

// The stored jump of data/jumps (good or best) of a hill.
Presses StoredJump(const Options& o, int hill, const char* which) {
  std::ifstream in(o.jumps / Numbered(("hill%02d-" + std::string(which) + ".keys").c_str(), hill));
  std::string menu, jump;
  std::getline(in, menu);
  std::getline(in, jump);
  if (jump.empty())
    throw std::runtime_error("no stored " + std::string(which) + " jump for hill " + std::to_string(hill));
  return PressesOf(jump);
}

int Check(const Options& o) {
  JumpLab lab(o.out);
  int failures = 0;
  for (int hill : HillsOf(o)) {
    PictureReport report = CheckPicture(lab, hill, ReadFile(o.out / hop::PictureFileName(hill)));
    // Whole jumps, each to "Paina jotain...".
    const Presses good = StoredJump(o, hill, "good"), best = StoredJump(o, hill, "best");
    lab.UseHill(hill);
    const Screen picture = lab.Picture();
    const auto surface = SurfaceOf(picture, HillPlace(hill));
    std::string ends;
    std::vector<std::string> notes;
    const std::vector<TestJump> jumps = TestJumps(lab, good, best);
    if (std::none_of(jumps.begin(), jumps.end(),
                     [](const TestJump& t) { return t.what == "a landing too flat"; }))
      notes.push_back("no landing with a landing key is too flat for this slope");
    for (const TestJump& t : jumps) {
      const WholeJump w = MakeWholeJump(o.out, hill, t.presses);
      const Damage d = DamageOf(w, picture, surface);
      std::string note;
      for (const std::string& p : CheckWholeJump(w, d, &note)) report.problems.push_back(t.what + ": " + p);
      if (!note.empty()) notes.push_back(t.what + ": " + note);
      if (w.fallen != t.fall) report.problems.push_back(t.what + (w.fallen ? " falls" : " lands clean"));
      if (w.fallen && d.figureBottom >= 0)
        ends += " " + std::to_string(d.figureDepth) + "/" + std::to_string(d.figureBottom);
    }
    // Many more falls: the scenery and the snow under them.
    lab.UseHill(hill);
    int falls = 0, deepEnds = 0;
    for (const Presses& p : ManyFalls(lab, 3)) {
      const WholeJump w = MakeWholeJump(o.out, hill, p);
      std::string note;
      const std::vector<std::string> broken = CheckWholeJump(w, DamageOf(w, picture, surface), &note);
      if (!broken.empty()) report.problems.push_back("the fall " + KeyScriptOf(p) + ": " + broken.front());
      deepEnds += !note.empty();
      ++falls;
    }
    notes.push_back(std::to_string(deepEnds) + " of " + std::to_string(falls) +
                    " more falls end below row 195 at the end of a furrow in snow");
    for (const std::string& p : CheckStoredJumps(lab, hill, good, best, o.out)) report.problems.push_back(p);
    std::printf(
        "hill %2d: %s (the figure falls at most %d rows a frame; fallen figures lie px deep/on row:%s)\n",
        hill, report.problems.empty() ? "keeps the rules" : "BREAKS THE RULES", report.steepestFall,
        ends.c_str());
    for (const std::string& p : report.problems) std::printf("    %s\n", p.c_str());
    for (const std::string& n : notes) std::printf("    (%s)\n", n.c_str());
    failures += report.problems.empty() ? 0 : 1;
  }
  for (const std::string& p :
       CheckRecords(lab, o.out, [&](int hill) { return StoredJump(o, hill, "best"); })) {
    std::printf("records: %s\n", p.c_str());
    ++failures;
  }
  return failures ? 1 : 0;
}

// Many whole falls on each hill: how deep the figure digs, where it lies at
// rest and the scenery it erases.
int Falls(const Options& o) {
  JumpLab lab(o.out);
  for (int hill : HillsOf(o)) {
    lab.UseHill(hill);
    const Screen picture = lab.Picture();
    const auto surface = SurfaceOf(picture, HillPlace(hill));
    const std::vector<Presses> falls = ManyFalls(lab, o.every);
    int furrow = 0, depth = 0, bottom = 0, lost = 0, losing = 0, worst = 0, left = kW, right = -1, broken = 0;
    int dugFrom = kW, cleanFurrow = 0, cleanLost = 0, deepEnd = 0;
    std::array<bool, kW * kH> reach{};
    auto reached = [&](const WholeJump& w) {
      for (std::size_t i = 0; i < reach.size(); ++i) reach[i] = reach[i] || w.reach[i];
    };
    for (const TestJump& t : TestJumps(lab, StoredJump(o, hill, "good"), StoredJump(o, hill, "best"))) {
      const WholeJump w = MakeWholeJump(o.out, hill, t.presses);
      if (w.fallen) continue;
      reached(w);
      const Damage d = DamageOf(w, picture, surface);
      cleanFurrow = std::max(cleanFurrow, d.furrow);
      cleanLost += d.sceneryLost;
      dugFrom = std::min(dugFrom, d.leftmostDug);
    }
    hop::ScreenPoint deepest{};
    for (const Presses& p : falls) {
      const WholeJump w = MakeWholeJump(o.out, hill, p);
      reached(w);
      const Damage d = DamageOf(w, picture, surface);
      if (d.furrow > furrow) furrow = d.furrow, deepest = d.deepest;
      depth = std::max(depth, d.figureDepth);
      bottom = std::max(bottom, d.figureBottom);
      lost += d.sceneryLost;
      worst = std::max(worst, d.sceneryLost);
      losing += d.sceneryLost > 0;
      dugFrom = std::min(dugFrom, d.leftmostDug);
      std::string note;
      broken += !CheckWholeJump(w, d, &note).empty();
      deepEnd += !note.empty();
      for (const hop::ScreenPoint& f : w.figure) left = std::min(left, f.x), right = std::max(right, f.x);
      if (o.verbose) {
        int x = -1;
        for (const hop::ScreenPoint& f : w.figure)
          if (f.y == d.figureBottom) x = f.x;
        std::printf(
            "  %3d m, lies at column %3d down to row %3d, %2d px below the snow; furrow %2d px, %3d px of "
            "scenery lost  %s\n",
            w.distance, x, d.figureBottom, d.figureDepth, d.furrow, d.sceneryLost, KeyScriptOf(p).c_str());
      }
    }
    std::printf(
        "hill %2d: %4zu falls, the deepest furrow %2d px at %s, the figure at most %2d px deep and on row "
        "%3d; "
        "%d falls erase scenery (%d px, at most %d in one); at rest in columns %d … %d; %d break the rules, "
        "%d end below row 195 in snow; "
        "dug from column %d; clean landings dig %d px and erase %d px of scenery\n",
        hill, falls.size(), furrow, At(deepest.x, deepest.y).c_str(), depth, bottom, losing, lost, worst,
        left, right, broken, deepEnd, dugFrom, cleanFurrow, cleanLost);
    // How high above the snow the figure comes, right of the flights' reach:
    // per 10 columns, the most rows above the surface.
    std::printf("    above the snow:");
    for (int x0 = HillPlace(hill).edgeX; x0 < kW; x0 += 10) {
      int most = -99;
      for (int x = x0; x < std::min(kW, x0 + 10); ++x)
        for (int y = 0; y < kH; ++y)
          if (reach[static_cast<std::size_t>(y * kW + x)] && surface[static_cast<std::size_t>(x)] >= 0) {
            most = std::max(most, surface[static_cast<std::size_t>(x)] - y);
            break;
          }
      std::printf(" %d:%d", x0, most);
    }
    std::printf("\n");
  }
  return 0;
}

int Room(const Options& o) {
  JumpLab lab(o.out);
  for (int hill : HillsOf(o)) {
    lab.UseHill(hill);
    const Corridor c = FlightCorridor(lab);
    std::printf("hill %2d:", hill);
    for (int row = 0; row < kHeight; row += 10) {
      int x = kWidth - 1;
      while (x > 0 && c.top[static_cast<std::size_t>(x - 1)] - kCorridorMargin > row) --x;
      std::printf(" %d:%d", row, x);
    }
    std::printf("\n");
  }
  return 0;
}

void PrintFlight(const char* what, const Flight& f, int k) {
  std::printf("  %-8s %3d m %.3f K %s %s%s", what, f.distance, f.distance / double(k),
              f.onSnow ? "on snow" : "OFF SCREEN", f.clean ? "clean" : "fall", f.telemark ? " telemark" : "");
}

int Explore(const Options& o) {
  JumpLab lab(o.out);
  for (int hill : HillsOf(o)) {
    lab.UseHill(hill);
    const int k = HillPlace(hill).kPoint;
    const int up = lab.BestTakeoffFrame();
    std::printf("hill %d (K %d): the best Up in frame %d\n", hill, k, up);
    const int edge = lab.Fly({{up, 'U'}}).edgeFrame;
    for (int lower = 0; lower <= 6; ++lower) {
      Presses p{{up, 'U'}};
      for (int i = 0; i < lower; ++i) p.push_back({edge + 1 + 2 * i, 'R'});
      const Flight f = lab.Fly(p);
      PrintFlight(("lowered " + std::to_string(lower)).c_str(), f, k);
      std::printf(", the ski tail at (%d, %d)\n", f.foot.x, f.foot.y);
    }
  }
  return 0;
}

int Jumps(const Options& o) {
  JumpLab lab(o.out);
  for (int hill : HillsOf(o)) {
    lab.UseHill(hill);
    const int k = HillPlace(hill).kPoint;
    auto show = [&](const char* what, const Found& f) {
      PrintFlight(what, f.flight, k);
      std::printf("  %s\n", KeyScriptOf(f.presses).c_str());
      if (!o.write) return;
      fs::create_directories(o.jumps);
      std::ofstream(o.jumps / Numbered(("hill%02d-" + std::string(what) + ".keys").c_str(), hill))
          << PracticeMenuKeys(hill) << "\n"
          << KeyScriptOf(f.presses) << "\n";
    };
    std::printf("hill %d (K %d)\n", hill, k);
    PrintFlight("no keys", NoKeys(lab).flight, k);
    std::printf("\n");
    if (const auto good = GoodJump(lab, k))
      show("good", *good);
    else
      std::printf("  good     none between 0.9 K and 1.05 K\n");
    show("best", BestJump(lab, k, o.effort, 1));
  }
  return 0;
}

int Replay(const Options& o) {
  const ReplayResult r = ReplayJump(o.out, std::max(o.only, 0), o.script);
  std::printf("%d m%s%s\n", r.distance, r.fallen ? " fall" : " clean", r.telemark ? " telemark" : "");
  return 0;
}

Options ParseOptions(const std::vector<std::string>& args) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
      return args[++i];
    };
    if (a == "--hills")
      o.hills = value();
    else if (a == "--out")
      o.out = value();
    else if (a == "--preview")
      o.preview = value();
    else if (a == "--jumps")
      o.jumps = value();
    else if (a == "--hill")
      o.only = std::stoi(value());
    else if (a == "--effort")
      o.effort = std::stod(value());
    else if (a == "--every")
      o.every = std::max(1, std::stoi(value()));
    else if (a == "--keys")
      o.script = value();
    else if (a == "--verbose")
      o.verbose = true;
    else if (a == "--write")
      o.write = true;
    else if (o.command.empty() && !a.empty() && a[0] != '-')
      o.command = a;
    else
      throw std::invalid_argument("unknown argument " + a);
  }
  if (o.only >= kHills) throw std::invalid_argument("hills are 0 … 14");
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const Options o = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (o.command == "build") return Build(o);
    if (o.command == "check") return Check(o);
    if (o.command == "room") return Room(o);
    if (o.command == "falls") return Falls(o);
    if (o.command == "explore") return Explore(o);
    if (o.command == "jumps") return Jumps(o);
    if (o.command == "replay") return Replay(o);
    std::cerr << "usage: hillmaker build|check|falls|room|explore|jumps|replay [--hill N] [options]\n";
    return 2;
  } catch (const std::invalid_argument& e) {
    std::cerr << "hillmaker: " << e.what() << "\n";
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "hillmaker: " << e.what() << "\n";
    return 1;
  }
}
