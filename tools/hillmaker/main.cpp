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
#include "painter.h"
#include "pcx.h"
#include "preview.h"

namespace fs = std::filesystem;
using namespace hillmaker;

namespace {

constexpr std::size_t kMaxPictureBytes = 12000;

struct Options {
  std::string command;
  fs::path hills = "data/hills";
  fs::path out = "data";
  fs::path preview = "build/hills";
  int only = -1;  // one hill instead of all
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
    const bool fits = pcx.size() <= kMaxPictureBytes;
    ok = ok && fits;
    std::printf("%s %6zu bytes%s\n", PictureFile(hill).c_str(), pcx.size(), fits ? "" : "  TOO BIG");
    char png[32];
    std::snprintf(png, sizeof png, "hill%02d.png", hill);
    WritePng(o.preview / png, AsShown(h, 2));
    sheet.push_back(AsShown(h, 1));
  }
  if (o.only < 0) WritePng(o.preview / "sheet.png", ContactSheet(sheet, 3));
  return ok ? 0 : 1;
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
    else if (o.command.empty() && a[0] != '-') o.command = a;
    else {
      std::cerr << "hillmaker: unknown argument " << a << "\n";
      return 2;
    }
  }
  try {
    if (o.command == "build") return Build(o);
    std::cerr << "usage: hillmaker build [--hills DIR] [--out DIR] [--preview DIR]\n";
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "hillmaker: " << e.what() << "\n";
    return 1;
  }
}
