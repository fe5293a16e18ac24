// hillmaker: the hill pictures from their descriptions.
//
//   hillmaker build [--hills DIR] [--out DIR] [--preview DIR]
//     paints data/hills/hillNN.txt into DIR/screenNN.pcx, and writes for the
//     eye hillNN.png (the hill as the game shows it, twice the size) and
//     sheet.png (all fifteen) into the preview folder.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "description.h"
#include "display/graphics.h"
#include "display/vga/vga.h"
#include "geometry.h"
#include "hill_rules.h"
#include "jump_lab.h"
#include "painter.h"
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
  int only = -1;  // one hill instead of all
  double effort = 1;
  bool write = false;  // store the jumps found
  fs::path jumps = "data/jumps";
  std::string script;
};

std::string HillFile(int hill) {
  char name[32];
  std::snprintf(name, sizeof name, "hill%02d.txt", hill);
  return name;
}
std::string PictureFile(int hill) {
  char name[32];
  std::snprintf(name, sizeof name, "screen%02d.pcx", hill);
  return name;
}

// The picture as the jump screen shows it: the game's sky and K-line on it.
Rgb8Image AsShown(const PaintedHill& h, int scale) {
  hop::ResetVgaDevice();
  std::copy(h.picture.Pixels().begin(), h.picture.Pixels().end(), hop::FrameBuffer());
  const auto& k = h.geometry.kLine;
  hop::DrawLine(k[0], k[1], k[2], k[3], 2, 6);
  std::array<std::uint8_t, kWidth * kHeight> shown;
  std::copy_n(hop::FrameBuffer(), shown.size(), shown.begin());
  return Screenshot(shown, h.palette, scale);
}

// Marks on a preview: the top of the jumper's corridor (less the margin)
// in magenta.
void MarkCorridor(Rgb8Image& image, int scale, const Corridor& c, int margin) {
  for (int x = 0; x < kWidth; ++x) {
    const int y = c.top[static_cast<std::size_t>(x)] - margin;
    if (y < 0 || y >= kHeight) continue;
    for (int dy = 0; dy < scale; ++dy)
      for (int dx = 0; dx < scale; ++dx) {
        std::uint8_t* p = &image.rgb[static_cast<std::size_t>(((y * scale + dy) * image.width + x * scale + dx) * 3)];
        p[0] = 255, p[1] = 0, p[2] = 255;
      }
  }
}

int Build(const Options& o) {
  fs::create_directories(o.preview);
  std::vector<Rgb8Image> sheet;
  bool ok = true;
  for (int hill = 0; hill < kHills; ++hill) {
    if (o.only >= 0 && hill != o.only) continue;
    const PaintedHill h = PaintHill(ReadDescription(o.hills / HillFile(hill)), GeometryOf(hill));
    const std::vector<std::uint8_t> pcx = EncodePcx(h.picture, h.palette);
    std::ofstream(o.out / PictureFile(hill), std::ios::binary)
        .write(reinterpret_cast<const char*>(pcx.data()), static_cast<std::streamsize>(pcx.size()));
    const bool fits = pcx.size() <= static_cast<std::size_t>(kMaxPictureBytes);
    ok = ok && fits;
    std::printf("%s %6zu bytes%s\n", PictureFile(hill).c_str(), pcx.size(), fits ? "" : "  TOO BIG");
    char png[32];
    std::snprintf(png, sizeof png, "hill%02d.png", hill);
    Rgb8Image big = AsShown(h, 2);
    {
      JumpLab lab(o.out);
      lab.UseHill(hill);
      MarkCorridor(big, 2, FlightCorridor(lab), kCorridorMargin);
    }
    WritePng(o.preview / png, big);
    sheet.push_back(AsShown(h, 1));
  }
  if (o.only < 0) WritePng(o.preview / "sheet.png", ContactSheet(sheet, 3));
  return ok ? 0 : 1;
}

// A look at how jumps go on one hill: no keys, and the best take-off with
// the body lowered a number of times just after the edge.
int Explore(const Options& o) {
  JumpLab lab(o.out);
  for (int hill = 0; hill < kHills; ++hill) {
    if (o.only >= 0 && hill != o.only) continue;
    lab.UseHill(hill);
    const HillGeometry g = GeometryOf(hill);
    const Flight none = lab.Fly({});
    const int up = lab.BestTakeoffFrame();
    std::printf("hill %d K %d: edge frame %d, best Up in frame %d; no keys: %d m %s\n", hill, g.kPoint, none.edgeFrame,
                up, none.distance, none.onSnow ? "on snow" : "OFF SCREEN");
    const int edge = lab.Fly({{up, 'U'}}).edgeFrame;
    for (int lower = 0; lower <= 6; ++lower) {
      Presses p{{up, 'U'}};
      for (int i = 0; i < lower; ++i) p.push_back({edge + 1 + 2 * i, 'R'});
      const Flight f = lab.Fly(p);
      std::printf("  lowered %d: %3d m (%.2f K) %s foot %d,%d frames %d\n", lower, f.distance,
                  f.distance / double(g.kPoint), f.onSnow ? "on snow" : "OFF SCREEN", f.foot.x, f.foot.y, f.frames);
      if (o.effort > 1) {
        const Flight path = lab.Fly(p, true);
        for (std::size_t i = 0; i < path.path.size(); i += 8)
          std::printf(" %d,%d", path.path[i].anchor.x - 6, path.path[i].anchor.y + 3);
        std::printf("\n");
      }
    }
  }
  return 0;
}

std::vector<std::uint8_t> ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Checks the pictures in the game directory against the jump's rules.
int Check(const Options& o) {
  JumpLab lab(o.out);
  int failures = 0;
  for (int hill = 0; hill < kHills; ++hill) {
    if (o.only >= 0 && hill != o.only) continue;
    const PictureReport report = CheckPicture(lab, hill, ReadFile(o.out / PictureFile(hill)));
    const std::vector<std::string>& problems = report.problems;
    std::printf("hill %2d: %s (the figure falls at most %d rows a frame)\n", hill,
                problems.empty() ? "keeps the rules" : "BREAKS THE RULES", report.steepestFall);
    for (const std::string& p : problems) std::printf("    %s\n", p.c_str());
    failures += problems.empty() ? 0 : 1;
  }
  return failures ? 1 : 0;
}

// The jumps of each hill: without keys, the good one and the best one
// found, with their key scripts.
int Jumps(const Options& o) {
  JumpLab lab(o.out);
  for (int hill = 0; hill < kHills; ++hill) {
    if (o.only >= 0 && hill != o.only) continue;
    lab.UseHill(hill);
    const int k = GeometryOf(hill).kPoint;
    auto line = [&](const char* what, const Found& f) {
      std::printf("  %-8s %3d m %.3f K %s %s%s  %s\n", what, f.flight.distance, f.flight.distance / double(k),
                  f.flight.onSnow ? "on snow" : "OFF SCREEN", f.flight.clean ? "clean" : "fall",
                  f.flight.telemark ? " telemark" : "", KeyScriptOf(f.presses).c_str());
    };
    auto store = [&](const char* what, const Found& f) {
      if (!o.write) return;
      char name[40];
      std::snprintf(name, sizeof name, "hill%02d-%s.keys", hill, what);
      fs::create_directories(o.jumps);
      std::ofstream(o.jumps / name) << PracticeMenuKeys(hill) << "\n" << KeyScriptOf(f.presses) << "\n";
    };
    std::printf("hill %d (K %d)\n", hill, k);
    line("no keys", NoKeys(lab));
    if (const auto good = GoodJump(lab, k)) {
      line("good", *good);
      store("good", *good);
    } else {
      std::printf("  good     none between 0.9 K and 1.05 K\n");
    }
    const Found best = BestJump(lab, k, o.effort, 1);
    line("best", best);
    store("best", best);
  }
  return 0;
}

// A key script of one jump replayed as a player makes it (MakeJump in free
// practice, the headless host typing the keys).
int Replay(const Options& o) {
  const ReplayResult r = ReplayJump(o.out, std::max(o.only, 0), o.script);
  std::printf("%d m%s%s\n", r.distance, r.fallen ? " fall" : " clean", r.telemark ? " telemark" : "");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  std::vector<std::string> args(argv + 1, argv + argc);
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> fs::path {
      if (i + 1 >= args.size()) throw std::runtime_error(a + " needs a value");
      return args[++i];
    };
    if (a == "--hills") o.hills = value();
    else if (a == "--out") o.out = value();
    else if (a == "--preview") o.preview = value();
    else if (a == "--hill") o.only = std::stoi(value().string());
    else if (a == "--effort") o.effort = std::stod(value().string());
    else if (a == "--keys") o.script = value().string();
    else if (a == "--write") o.write = true;
    else if (a == "--jumps") o.jumps = value();
    else if (o.command.empty() && a[0] != '-') o.command = a;
    else {
      std::cerr << "hillmaker: unknown argument " << a << "\n";
      return 2;
    }
  }
  try {
    if (o.command == "build") return Build(o);
    if (o.command == "explore") return Explore(o);
    if (o.command == "check") return Check(o);
    if (o.command == "jumps") return Jumps(o);
    if (o.command == "replay") return Replay(o);
    std::cerr << "usage: hillmaker build [--hills DIR] [--out DIR] [--preview DIR]\n";
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "hillmaker: " << e.what() << "\n";
    return 1;
  }
}
