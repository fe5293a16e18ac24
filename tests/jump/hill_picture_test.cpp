/*
 * Checks how a hill's picture file becomes the graphics screen: the 128-byte header is passed
 * over, run-length pixel data fills the frame buffer row after row, and a palette after the marker
 * byte 12 becomes the six-bit colour levels. PictureFile, WholeScreen and Palette build such files
 * in memory, and the fixture writes each one as screen00.pcx with graphics open before
 * LoadHillPicture reads it. Files cut short leave the rest of the screen sky and keep the standard
 * colours they lack. A missing or irregular file, or one larger than the buffer, closes the screen
 * and ends the program with status 0 and a message.
 */
#include "jump/hill_picture.h"

#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "core/cp437.h"
#include "game/cup_state.h"
#include "pc/graphics.h"
#include "pc/vga/vga.h"
#include "test_support.h"

namespace hop {
namespace {

using testing::GameTest;
using testing::TempGameDir;
using testing::TrimmedRow;
using Bytes = std::vector<std::uint8_t>;

constexpr int kPixels = kScreenWidth * kScreenHeight;

// A picture file: the 128-byte header (unread), the pixel data as given,
// then the marker and whatever palette bytes are given.
std::string PictureFile(const Bytes& pixelData, const Bytes& palette = {}) {
  // The header is never read, so zeros serve.
  std::string f(128, '\0');
  f.append(pixelData.begin(), pixelData.end());
  // Without a palette the marker is left out too, and the standard colours stay.
  if (!palette.empty()) {
    f.push_back(12);
    f.append(palette.begin(), palette.end());
  }
  return f;
}

// Pixel data for a whole screen of one colour, in runs of 63 and a last
// run that passes the end of the screen.
Bytes WholeScreen(std::uint8_t colour) {
  Bytes d;
  // Each pair is a run of 63 (255 − 192). For 64000 pixels that makes 1016 runs, and the last one
  // ends at 64008, eight pixels past the screen.
  for (int n = 0; n < kPixels; n += 63) d.insert(d.end(), {255, colour});
  return d;
}

// With fewer than 256 entries the file's palette is cut short.
Bytes Palette(std::uint8_t r, std::uint8_t g, std::uint8_t b, int entries = 256) {
  Bytes p;
  for (int i = 0; i < entries; ++i) p.insert(p.end(), {r, g, b});
  return p;
}

class PictureTest : public GameTest {
 protected:
  // The picture buffer is zeroed and hill 0 chosen so that Load reads screen00.pcx.
  PictureTest() {
    PictureBuffer.assign(kPictureBufferSize, 0);
    HillIndex = 0;
    OpenGraphics();
  }
  ~PictureTest() override { CloseGraphics(); }

  // Loads the picture held in `file` as hill 0.
  void Load(const std::string& file) {
    // Write replaces the file, so one test can load several pictures in turn.
    dir.Write("screen00.pcx", file);
    LoadHillPicture(HillIndex);
  }
  // Row-major: the pixel at column x, row y is at y·320 + x.
  static std::uint8_t Pixel(int n) { return FrameBuffer()[n]; }
  static std::string Line(int row) { return TrimmedRow(Console().cells, row); }

  TempGameDir dir;
};

TEST_F(PictureTest, EachHillHasItsOwnFile) {
  EXPECT_EQ(PictureFileName(0), "screen00.pcx");
  EXPECT_EQ(PictureFileName(9), "screen09.pcx");
  EXPECT_EQ(PictureFileName(14), "screen14.pcx");
  // A lone byte 42, below 192, is one pixel.
  dir.Write("screen09.pcx", PictureFile({42}));
  HillIndex = 9;
  LoadHillPicture(HillIndex);
  EXPECT_EQ(Pixel(0), 42);
}

TEST_F(PictureTest, RunLengthPairsAndSinglePixels) {
  const struct {
    const char* what;
    Bytes data;
    Bytes pixels;  // the first pixels decoded; the next one is 51
  } cases[] = {
      {"a run of one", {193, 200}, {200}},
      {"the longest run", {255, 7}, Bytes(63, 7)},
      {"a lone byte below 192 is a pixel", {191}, {191}},
      {"a run of none swallows its value byte", {192, 99}, {}},
      {"runs and pixels mixed", {3, 194, 0, 4}, {3, 0, 0, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes data = c.data;
    // The 51 shows where decoding went on: after {192, 99}, a run of none, it is pixel 0.
    data.push_back(51);
    Load(PictureFile(data));
    for (std::size_t i = 0; i < c.pixels.size(); ++i) EXPECT_EQ(Pixel(static_cast<int>(i)), c.pixels[i]) << i;
    EXPECT_EQ(Pixel(static_cast<int>(c.pixels.size())), 51);
  }
}

TEST_F(PictureTest, ARunCrossesIntoTheNextRow) {
  // 318 single pixels fill columns 0 … 317 of row 0. The run of 4 (196 − 192) in colour 9 then
  // covers columns 318 and 319 and goes on to columns 0 and 1 of row 1, leaving column 2 at 0.
  Bytes data(318, 1);
  data.push_back(196);  // not insert({…}): GCC 12 at -O3 warns falsely (-Warray-bounds) on that
  data.push_back(9);
  Load(PictureFile(data));
  EXPECT_EQ(ReadPixel(317, 0), 1);
  EXPECT_EQ(ReadPixel(318, 0), 9);
  EXPECT_EQ(ReadPixel(319, 0), 9);
  EXPECT_EQ(ReadPixel(0, 1), 9);
  EXPECT_EQ(ReadPixel(1, 1), 9);
  EXPECT_EQ(ReadPixel(2, 1), 0);
}

TEST_F(PictureTest, AWholePictureFillsTheScreenAndItsColoursFollowThePixels) {
  Bytes palette = Palette(0, 0, 0);
  // Each byte becomes a level a quarter of its size, rounded down: 255 → 63, 128 → 32, 4 → 1, 3 →
  // 0. Only red and green are set here, so blue stays 0.
  const struct { std::uint8_t byte, level; } levels[] = {{255, 63}, {4, 1}, {3, 0}, {128, 32}, {0, 0}};
  for (std::size_t i = 0; i < std::size(levels); ++i) palette[3 * i] = palette[3 * i + 1] = levels[i].byte;
  // 200 becomes 50.
  palette[3 * 255 + 2] = 200;                  // the last entry's blue
  Load(PictureFile(WholeScreen(5), palette));  // the last run passes the end: cut there

  // Exactly the screen's pixels: the eight the last run carries past the end are dropped.
  EXPECT_EQ(std::count(Vga().frameBuffer.begin(), Vga().frameBuffer.end(), 5), kPixels);
  for (std::size_t i = 0; i < std::size(levels); ++i) {
    SCOPED_TRACE(static_cast<int>(levels[i].byte));
    EXPECT_EQ(Vga().palette[i], (Rgb6{levels[i].level, levels[i].level, 0}));
  }
  EXPECT_EQ(Vga().palette[255], (Rgb6{0, 0, 50}));
}

TEST_F(PictureTest, AShortFileShowsSkyAndKeepsTheColoursItLacks) {
  const struct {
    const char* what;
    std::string file;
    int pixelsOfColour5;
    int coloursFromFile;  // entries 0 … n − 1 from the file, the rest standard
  } cases[] = {
      {"shorter than its header", std::string(60, '\x05'), 0, 0},
      {"pixel data ends early", PictureFile({5, 5, 5}), 3, 0},
      {"a run without its value byte", PictureFile({5, 5, 200}), 2, 0},
      {"palette cut inside entry 3", PictureFile(WholeScreen(5), Palette(8, 8, 8, 3)).append("\x08\x08", 2),
       kPixels, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a freshly opened screen.
    OpenGraphics();
    Load(c.file);
    EXPECT_EQ(std::count(Vga().frameBuffer.begin(), Vga().frameBuffer.end(), 5), c.pixelsOfColour5);
    EXPECT_EQ(std::count(Vga().frameBuffer.begin(), Vga().frameBuffer.end(), 0), kPixels - c.pixelsOfColour5);
    for (int i = 0; i < 256; ++i) {
      const auto entry = static_cast<std::size_t>(i);
      const Rgb6 expected = i < c.coloursFromFile ? Rgb6{2, 2, 2} : StandardVgaPalette()[entry];
      EXPECT_EQ(Vga().palette[entry], expected) << i;
    }
  }
}

// Whatever is not a regular file is missing: a folder, a FIFO (which is
// never waited on) or a device.
TEST_F(PictureTest, AMissingPictureClosesTheScreenAndStops) {
  const struct {
    const char* what;
    std::function<void(const std::filesystem::path&)> make;
  } cases[] = {
      {"missing", [](const std::filesystem::path&) {}},
      {"a folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }},
      {"a FIFO", [](const std::filesystem::path& p) { ::mkfifo(p.c_str(), 0644); }},
      {"a link to /dev/zero", [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/zero", p); }},
  };
  HillIndex = 7;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh console, so the message read below is this case's own.
    ResetConsoleDevice();
    // remove_all removes the previous case's folder or link, never the link's target.
    std::filesystem::remove_all(dir.Path() / "screen07.pcx");
    c.make(dir.Path() / "screen07.pcx");
    // Even this error ends the program with status 0.
    EXPECT_EQ(ExitStatusOf([] { LoadHillPicture(HillIndex); }), 0);
    EXPECT_FALSE(Vga().open);
    // The name appears in capitals, and the message holds code page 437 bytes.
    EXPECT_EQ(Line(1), "Error #645B: Tiedostoa SCREEN07.PCX ei l\x94ytynyt!");
    EXPECT_EQ(Line(2), "Minnes helvettiin se on hukkunut, H\x8EH?");
  }
}

TEST_F(PictureTest, APictureTooBigForTheBufferIsRefused) {
  // 12000 bytes is accepted; one byte more is refused.
  Load(std::string(12000, '\x05'));  // exactly fits
  EXPECT_TRUE(Vga().open);
  dir.Write("screen00.pcx", std::string(12001, '\x05'));
  EXPECT_EQ(ExitStatusOf([] { LoadHillPicture(HillIndex); }), 0);
  EXPECT_FALSE(Vga().open);
  // Rows 1 to 3 are joined, so the check finds the path wherever it wraps.
  const std::string message = Row(1) + Row(2) + Row(3);  // a long path wraps
  EXPECT_EQ(message.substr(0, 13), "Error #645B: ");
  EXPECT_NE(message.find((dir.Path() / "screen00.pcx").string() + " is 12001 bytes"), std::string::npos)
      << message;
}

}  // namespace
}  // namespace hop
