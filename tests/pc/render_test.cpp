/*
 * Tests turning the emulated screen into RGB images. Text mode renders as 720 × 400, which is 80 ×
 * 25 cells of 9 × 16 dots drawn from the 8 × 16 font in the cell's attribute colours. Graphics
 * mode renders as 320 × 200 through the palette scaled to eight bits. From the cases,
 * RenderScreen's first flag false hides blinking glyphs and its second flag draws the cursor. The
 * fixture resets the console and VGA devices before and after each test so cells and palette start
 * empty.
 */
#include "pc/render.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "pc/console/console.h"
#include "pc/font.h"
#include "pc/vga/vga.h"

namespace hop {
namespace {

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};
// Lets the test framework print a mismatched colour as (r,g,b) instead of raw bytes.
void PrintTo(const Rgb& c, std::ostream* os) { *os << "(" << c.r << "," << c.g << "," << c.b << ")"; }

// The two colours attribute 0x1E renders in: background 1 and text 14.
constexpr Rgb kBlue{0, 0, 170};
constexpr Rgb kYellow{255, 255, 85};

Rgb PixelAt(const RenderedImage& img, int x, int y) {
  // Rows are stored top to bottom at 3 bytes a pixel; (10, 20) in a 320-wide image starts at byte
  // (20 × 320 + 10) × 3 = 19230.
  const std::size_t i = (static_cast<std::size_t>(y) * img.width + x) * 3;
  return {img.rgb[i], img.rgb[i + 1], img.rgb[i + 2]};
}

// The first glyph row of ch with its bit 7 - b set (b = 0 is the leftmost dot), or -1.
int RowWithDot(std::uint8_t ch, int b) {
  for (int r = 0; r < 16; ++r)
    if (kFont8x16[ch][r] & (0x80 >> b)) return r;
  return -1;
}

class RenderTest : public ::testing::Test {
 protected:
  RenderTest() {
    ResetConsoleDevice();
    ResetVgaDevice();
  }
  ~RenderTest() override {
    ResetConsoleDevice();
    ResetVgaDevice();
  }
  // Cell (column, row), 1-based, holds ch in attr.
  static void Put(int column, int row, std::uint8_t ch, std::uint8_t attr) {
    Console().At(column, row) = {ch, attr};
  }
  // The top-left dot of cell (column, row).
  static int X(int column) { return (column - 1) * 9; }
  static int Y(int row) { return (row - 1) * 16; }
};

// The console's font: every code page 437 character the game may show has a
// glyph (the line-drawing set, ß, Greek letters, the symbols of bytes 1–31 and
// 127), and the accented letters are not their plain forms.
TEST_F(RenderTest, FontsHaveTheCodePage437Glyphs) {
  for (int ch : {0x01, 0x03, 0x10, 0x1E, 0x7F, 0x41, 0x84, 0x86, 0x8F, 0x94,
                 0x99, 0xB3, 0xC4, 0xC9, 0xDB, 0xE1, 0xE3, 0xEC, 0xF0, 0xFE}) {
    SCOPED_TRACE(ch);
    int dots16 = 0, dots8 = 0;
    for (int r = 0; r < 16; ++r) dots16 += __builtin_popcount(kFont8x16[ch][r]);
    for (int r = 0; r < 8; ++r) dots8 += __builtin_popcount(kFont8x8[ch][r]);
    EXPECT_GT(dots16, 0);
    EXPECT_GT(dots8, 0);
  }
  for (int r = 0; r < 16; ++r) EXPECT_EQ(0xFF, kFont8x16[0xDB][r]) << "the full block fills its cell";
  for (auto [plain, accented] : {std::pair{'a', 0x84}, {'a', 0x86}, {'o', 0x94}, {'A', 0x8E}, {'A', 0x8F}}) {
    EXPECT_NE(0, std::memcmp(kFont8x16[static_cast<int>(plain)], kFont8x16[accented], 16)) << accented;
    EXPECT_NE(0, std::memcmp(kFont8x8[static_cast<int>(plain)], kFont8x8[accented], 8)) << accented;
  }
  for (int r = 0; r < 8; ++r)
    EXPECT_EQ(0x18, kFont8x8[0xB3][r]) << "the vertical line runs through every row";
}

TEST_F(RenderTest, TextScreenIs720By400WithGlyphDotsInTheCellColours) {
  Put(3, 2, 'A', 0x1E);  // yellow on blue
  const RenderedImage img = RenderScreen(true, false);
  ASSERT_EQ(720, img.width);
  ASSERT_EQ(400, img.height);
  ASSERT_EQ(img.rgb.size(), 720u * 400 * 3);
  for (int b = 0; b < 8; ++b) {
    SCOPED_TRACE(b);
    for (int r = 0; r < 16; ++r) {
      // Bit 7 − b of each glyph row decides whether the dot is text or background.
      const bool on = kFont8x16[static_cast<unsigned char>('A')][r] & (0x80 >> b);
      EXPECT_EQ(on ? kYellow : kBlue, PixelAt(img, X(3) + b, Y(2) + r));
    }
  }
  EXPECT_EQ((Rgb{0, 0, 0}), PixelAt(img, X(3) - 1, Y(2))) << "the neighbouring cell keeps its own black";
}

TEST_F(RenderTest, BlinkingCharactersHideTheirGlyphInTheInvisiblePhase) {
  // Bit 7 of the attribute sets blinking; the glyph shows in the visible phase and the whole 9 ×
  // 16 cell is background in the hidden one.
  Put(10, 5, 'A', 0x9E);  // blinking yellow on blue
  const int r = RowWithDot('A', 1);
  ASSERT_GE(r, 0);
  EXPECT_EQ(kYellow, PixelAt(RenderScreen(true, false), X(10) + 1, Y(5) + r));
  const RenderedImage hidden = RenderScreen(false, false);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 9; ++x) ASSERT_EQ(kBlue, PixelAt(hidden, X(10) + x, Y(5) + y)) << x << "," << y;
}

TEST_F(RenderTest, OnlyLineDrawingCharactersReachTheNinthColumn) {
  Put(1, 1, 0xC4, 0x1E);  // ─
  Put(2, 1, 0xDB, 0x1E);  // █
  Put(3, 1, 'A', 0x1E);
  const RenderedImage img = RenderScreen(true, false);
  // The line's dot in column 7 must continue into the ninth column; for 'A' that column stays
  // background on every row.
  const int line = RowWithDot(0xC4, 7);
  ASSERT_GE(line, 0);
  EXPECT_EQ(kYellow, PixelAt(img, X(1) + 8, Y(1) + line));
  EXPECT_EQ(kYellow, PixelAt(img, X(2) + 8, Y(1) + 7));
  for (int y = 0; y < 16; ++y) EXPECT_EQ(kBlue, PixelAt(img, X(3) + 8, Y(1) + y)) << y;
}

TEST_F(RenderTest, CursorUnderlinesTheLastTwoRowsOfItsCell) {
  Put(5, 3, ' ', 0x1E);
  MoveCursor(5, 3);
  // Rows 14 and 15 take the text colour across all nine columns while row 13 does not; without the
  // cursor flag row 15 stays background.
  const RenderedImage with = RenderScreen(true, true);
  const RenderedImage without = RenderScreen(true, false);
  for (int x = 0; x < 9; ++x) {
    EXPECT_EQ(kYellow, PixelAt(with, X(5) + x, Y(3) + 14));
    EXPECT_EQ(kYellow, PixelAt(with, X(5) + x, Y(3) + 15));
    EXPECT_EQ(kBlue, PixelAt(with, X(5) + x, Y(3) + 13));
    EXPECT_EQ(kBlue, PixelAt(without, X(5) + x, Y(3) + 15));
  }
}

TEST_F(RenderTest, GraphicsScreenShowsThePaletteScaledToEightBits) {
  // The expected values map 63 to 255, 32 to 130, 1 to 4, 62 to 251 and 21 to 85; an untouched
  // pixel of index 0 renders black.
  Vga().open = true;
  Vga().palette[5] = Rgb6{63, 32, 0};
  Vga().palette[9] = Rgb6{1, 62, 21};
  Vga().frameBuffer[20 * kScreenWidth + 10] = 5;
  Vga().frameBuffer[199 * kScreenWidth + 319] = 9;
  const RenderedImage img = RenderScreen(true, true);
  ASSERT_EQ(320, img.width);
  ASSERT_EQ(200, img.height);
  ASSERT_EQ(img.rgb.size(), 320u * 200 * 3);
  EXPECT_EQ((Rgb{255, 130, 0}), PixelAt(img, 10, 20));
  EXPECT_EQ((Rgb{4, 251, 85}), PixelAt(img, 319, 199));
  EXPECT_EQ((Rgb{0, 0, 0}), PixelAt(img, 11, 20));
}

}  // namespace
}  // namespace hop
