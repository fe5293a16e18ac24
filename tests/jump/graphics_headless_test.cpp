// The graphics screen through the headless host: a hill picture, text drawn
// on it and the figure in both postures end up in the snapshots.
#include <array>
#include <fstream>
#include <sstream>
#include <string>

#include "game/cup_state.h"
#include "game/jump_state.h"
#include "game/sine_table.h"
#include "host/headless/headless_host.h"
#include "jump/hill_picture.h"
#include "jump/jumper.h"
#include "pc/console/console.h"
#include "pc/graphics.h"
#include "pc/vga/vga.h"
#include "test_support.h"

namespace hop {
namespace {

using testing::GameTest;
using testing::ReadFile;
using testing::TempGameDir;
namespace fs = std::filesystem;

// One byte a pixel over the whole screen, which the snapshot check below expects to be 320 × 200.
constexpr int kPixels = kScreenWidth * kScreenHeight;

// A hill picture file: sky 0 above a landing slope of snow 11 that falls
// to the right, earth 8 below it; a few colours in its palette.
std::string HillPictureFile() {
  std::array<std::uint8_t, kPixels> pixels{};
  for (int x = 0; x < kScreenWidth; ++x) {
    // Flat at row 40 up to column 59, then one row lower for every 5/3 columns: column 65 gives 40
    // + 5·3/5 = 43. The surface is capped at row 190, so from column 310 on the slope is flat
    // again.
    const int surface = x < 60 ? 40 : std::min(40 + (x - 60) * 3 / 5, 190);
    for (int y = surface; y < kScreenHeight; ++y)
      pixels[static_cast<std::size_t>(y * kScreenWidth + x)] = y == surface ? 11 : 8;
  }
  // 128 zero bytes of header, then each run as a length byte 192 + run and the colour, even for
  // single pixels; a run stops at 63, the most 255 can hold.
  std::string file(128, '\0');
  for (std::size_t n = 0; n < pixels.size();) {
    std::size_t run = 1;
    while (run < 63 && n + run < pixels.size() && pixels[n + run] == pixels[n]) ++run;
    file.push_back(static_cast<char>(192 + run));  // runs may cross rows
    file.push_back(static_cast<char>(pixels[n]));
    n += run;
  }
  // The marker, then 256 entries of three bytes each, most of them zero.
  file.push_back(12);
  std::array<std::array<std::uint8_t, 3>, 256> palette{};
  palette[2] = {40, 120, 220};
  palette[7] = {200, 200, 200};
  palette[8] = {90, 70, 50};
  palette[10] = {250, 60, 60};
  palette[11] = {240, 240, 255};
  palette[15] = {255, 255, 255};
  for (const auto& rgb : palette)
    for (std::uint8_t v : rgb) file.push_back(static_cast<char>(v));
  return file;
}

class GraphicsHeadlessTest : public GameTest {
 protected:
  TempGameDir dir;
};

TEST_F(GraphicsHeadlessTest, SnapshotsShowThePictureTheTextAndTheFigure) {
  // Hill 3's file, as HillIndex is set to 3 before the picture is loaded.
  dir.Write("screen03.pcx", HillPictureFile());
  const fs::path dump = dir.Path() / "dump";
  // An empty optional means the dump folder is ready.
  ASSERT_FALSE(PrepareDumpDir(dump).has_value());
  // Two keys, one for each TakeKey below; the host writes a snapshot as each is taken.
  const KeyScriptParse keys = ParseKeyScript("xy");
  ASSERT_FALSE(keys.error.has_value());
  HeadlessHost headless(keys.script, dump);
  SetHost(&headless);
  // Entries 0 … 90 of the slope table rise evenly from 0 to 1, so entry 45 holds 0.5.
  for (int i = 0; i <= 90; ++i) SlopeSineTable[static_cast<std::size_t>(i)] = i / 90.0;
  PictureBuffer.assign(kPictureBufferSize, 0);
  HillIndex = 3;

  OpenGraphics();
  LoadHillPicture(HillIndex);
  SetTextColour(15);
  SetBackColour(0);
  MoveCursor(2, 2);
  WriteText("Liikkeelle...");
  Jump = JumpState{};
  Jump.PosX = 0;
  Jump.PosY = 5;
  Jump.BodyAngle = 30;
  // The second argument picks the posture: level skis here, skis along a 31-degree slope for the
  // second snapshot.
  DrawJumper(1, kSkisLevel);
  TakeKey();  // snapshot 1
  DrawJumper(0, kSkisLevel);
  Jump.PosX = 60;
  Jump.PosY = 37;
  Jump.BodyAngle = 80;
  Jump.SlopeAngle = 31;
  DrawJumper(1, kSkisOnSlope);
  TakeKey();  // snapshot 2
  CloseGraphics();
  // The program's end is caught as a status, and ending it writes the third snapshot, in text mode
  // since graphics is closed.
  const int status = ExitStatusOf([] { ExitProgram(0); });
  headless.ProgramEnding(ProgramExit{status, ExitKind::Normal});  // snapshot 3
  // The fixture's own host and a fresh jump again, for the tests that follow.
  SetHost(&host);
  Jump = JumpState{};

  const std::string index = ReadFile(dump / "index.tsv");
  EXPECT_NE(index.find("0001\tgraphics\t"), std::string::npos) << index;
  EXPECT_NE(index.find("0002\tgraphics\t"), std::string::npos) << index;
  EXPECT_NE(index.find("0003\ttext\t"), std::string::npos) << index;

  const std::string text = ReadFile(dump / "0001.txt");
  ASSERT_EQ(text.size(), 25u * 41u);  // 25 lines of 40 characters
  // MoveCursor counts from 1: column 2 of row 2 is the second line, after one space.
  EXPECT_EQ(text.substr(41, 41), " Liikkeelle...                          \n");

  for (const char* png : {"0001.png", "0002.png"}) {
    SCOPED_TRACE(png);
    const std::string file = ReadFile(dump / png);
    ASSERT_GT(file.size(), 24u);
    // Bytes 1–3 of the PNG signature spell "PNG".
    EXPECT_EQ(file.substr(1, 3), "PNG");
    // IHDR: width and height, big-endian, from byte 16.
    EXPECT_EQ(file.substr(16, 8), std::string("\0\0\x01\x40\0\0\0\xC8", 8));  // 320 × 200
  }
}

}  // namespace
}  // namespace hop
