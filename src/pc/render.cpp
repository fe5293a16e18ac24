/*
 * Turns the emulated display into 8-bit RGB pixels. With the VGA screen open, each frame-buffer
 * byte is looked up in the palette. Otherwise the 80×25 text console is drawn cell by cell from
 * the 8×16 font in nine-dot-wide cells, with the blink phase and the cursor chosen by the caller.
 * RenderTextRows redraws a band of rows into an existing text picture.
 */
#include "pc/render.h"

#include <array>

#include "pc/console/console.h"
#include "pc/font.h"
#include "pc/vga/vga.h"

namespace hop {

namespace {

// The text screen: 80×25 cells of 9×16 dots, 720×400.
constexpr int kCellWidth = 9;
constexpr int kCellHeight = 16;

// The 16 text colours as the VGA shows them.
constexpr std::array<Rgb8, 16> kTextColours = [] {
  std::array<Rgb8, 16> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = ToRgb8(kConsoleColours[i]);
  return colours;
}();

// The line-drawing characters repeat their eighth dot in the ninth column,
// so that horizontal lines join from cell to cell; the others have a blank
// ninth column.
constexpr bool ExtendsIntoNinthColumn(std::uint8_t ch) { return ch >= 0xC0 && ch <= 0xDF; }

void Put(std::uint8_t* p, Rgb8 c) {
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
}

// Draws text rows first..last (1-based) of the console into img.
void DrawTextRows(RenderedImage& img, int first, int last, bool blinkVisible, bool cursorVisible) {
  const TextConsole& con = Console();
  const int cursorColumn = ScreenCursorColumn();
  const int cursorRow = ScreenCursorRow();

  for (int row = first; row <= last; ++row) {
    for (int column = 1; column <= kTextColumns; ++column) {
      const Cell cell = con.At(column, row);
      // The attribute's low nibble picks the foreground and bits 4–6 the background. Bit 7 hides
      // the glyph in the blink's hidden phase, so 0x9E is yellow on blue, blinking.
      const Rgb8 fg = kTextColours[cell.attr & 0x0F];
      const Rgb8 bg = kTextColours[(cell.attr >> 4) & 0x07];
      const bool showGlyph = blinkVisible || !(cell.attr & 0x80);
      const bool ninth = ExtendsIntoNinthColumn(cell.ch);
      const bool cursorHere = cursorVisible && column == cursorColumn && row == cursorRow;
      for (int gy = 0; gy < kCellHeight; ++gy) {
        const int bits = showGlyph ? kFont8x16[cell.ch][gy] : 0;
        // The cursor: an underline on the cell's last two rows.
        const bool cursorRowHere = cursorHere && gy >= kCellHeight - 2;
        // Row 2, column 3, dot row 0 starts at byte ((1 × 16 + 0) × 720 + 2 × 9) × 3 = 34614.
        std::uint8_t* p =
            img.rgb.data() + ((static_cast<std::size_t>((row - 1) * kCellHeight + gy) * img.width) +
                              static_cast<std::size_t>((column - 1) * kCellWidth)) *
                                 3;
        for (int gx = 0; gx < kCellWidth; ++gx, p += 3) {
          // Font bits run from the top bit leftmost; the ninth dot repeats dot 7 for line-drawing
          // characters and is otherwise off.
          const int bit = gx < 8 ? gx : (ninth ? 7 : -1);
          const bool on = cursorRowHere || (bit >= 0 && (bits & (0x80 >> bit)));
          Put(p, on ? fg : bg);
        }
      }
    }
  }
}

RenderedImage RenderText(bool blinkVisible, bool cursorVisible) {
  RenderedImage img;
  img.width = kTextColumns * kCellWidth;
  img.height = kTextRows * kCellHeight;
  img.rgb.resize(static_cast<std::size_t>(img.width) * img.height * 3);
  DrawTextRows(img, 1, kTextRows, blinkVisible, cursorVisible);
  return img;
}

RenderedImage RenderGraphics() {
  const VgaDevice& vga = Vga();
  std::array<Rgb8, 256> colours;
  // The palette is converted once for all 256 entries, not per pixel; level 42 becomes 170.
  for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = ToRgb8(vga.palette[i]);
  RenderedImage img;
  img.width = kScreenWidth;
  img.height = kScreenHeight;
  img.rgb.resize(static_cast<std::size_t>(img.width) * img.height * 3);
  std::uint8_t* p = img.rgb.data();
  for (std::uint8_t index : vga.frameBuffer) {
    Put(p, colours[index]);
    p += 3;
  }
  return img;
}

}  // namespace

RenderedImage RenderScreen(bool blinkVisible, bool cursorVisible) {
  // The blink and cursor flags matter only when the text console is shown.
  return Vga().open ? RenderGraphics() : RenderText(blinkVisible, cursorVisible);
}

int RenderTextRows(RenderedImage& image, int first, int last, bool blinkVisible, bool cursorVisible) {
  // A picture of any other size, such as a 320×200 graphics picture, is left untouched, and the 0
  // tells the caller nothing was drawn.
  if (image.width != kTextColumns * kCellWidth || image.height != kTextRows * kCellHeight) return 0;
  DrawTextRows(image, first, last, blinkVisible, cursorVisible);
  return kCellHeight;
}

}  // namespace hop
