// hillmaker: the fifteen hill pictures, from their descriptions in
// data/hills, and the jumps that show what each hill allows.
//
//   hillmaker build    paints data/hills/hillNN.txt into data/screenNN.pcx;
//                      for the eye, build/hills/hillNN.png (the hill as the
//                      jump screen shows it, twice the size, the top of the
//                      jumper's corridor marked) and build/hills/sheet.png
//   hillmaker check    checks the pictures against the jump's rules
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
#include "pc/primitives.h"
#include "pc/vga/vga.h"
#include "pcx.h"
#include "preview.h"
#include "search.h"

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
  bool write = false;  // store the jumps found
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
  }
  if (o.only < 0) WritePng(o.preview / "sheet.png", ContactSheet(sheet, 3));
  return ok ? 0 : 1;
}

int Check(const Options& o) {
  JumpLab lab(o.out);
  int failures = 0;
  for (int hill : HillsOf(o)) {
    const PictureReport report = CheckPicture(lab, hill, ReadFile(o.out / hop::PictureFileName(hill)));
    std::printf("hill %2d: %s (the figure falls at most %d rows a frame)\n", hill,
                report.problems.empty() ? "keeps the rules" : "BREAKS THE RULES", report.steepestFall);
    for (const std::string& p : report.problems) std::printf("    %s\n", p.c_str());
    failures += report.problems.empty() ? 0 : 1;
  }
  return failures ? 1 : 0;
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
    else if (a == "--keys")
      o.script = value();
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
    if (o.command == "explore") return Explore(o);
    if (o.command == "jumps") return Jumps(o);
    if (o.command == "replay") return Replay(o);
    std::cerr << "usage: hillmaker build|check|room|explore|jumps|replay [--hill N] [options]\n";
    return 2;
  } catch (const std::invalid_argument& e) {
    std::cerr << "hillmaker: " << e.what() << "\n";
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "hillmaker: " << e.what() << "\n";
    return 1;
  }
}
