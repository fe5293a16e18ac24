/*
 * Turns the console's cells into text for snapshots and for the program's end. CurrentScreenText
 * reads the 40×25 graphics grid when either the VGA device or the console has graphics open,
 * otherwise the 80×25 cells. FinalTextScreenLines always reads the text cells.
 */
#include "pc/console/screen_text.h"

#include "core/cp437.h"
#include "pc/console/console.h"
#include "pc/vga/vga.h"

namespace hop {

namespace {

constexpr char kHex[] = "0123456789abcdef";

// Each cell adds its character byte and two hex digits of its attribute, high nibble first: 0x1F
// gives "1f".
void AppendRow(ScreenText& s, const Cell* cells, int columns) {
  std::string bytes;
  for (int c = 0; c < columns; ++c) {
    bytes.push_back(static_cast<char>(cells[c].ch));
    s.attr.push_back(kHex[cells[c].attr >> 4]);
    s.attr.push_back(kHex[cells[c].attr & 15]);
  }
  s.text += Cp437ToUtf8(bytes);  // bytes 0 and 32 show as a blank
  s.text.push_back('\n');
  s.attr.push_back('\n');
}

}  // namespace

ScreenText CurrentScreenText() {
  const TextConsole& con = Console();
  ScreenText s;
  s.graphics = Vga().open || con.graphics;
  if (s.graphics) {
    for (int r = 0; r < kGraphicsTextRows; ++r)
      AppendRow(s, &con.graphicsCells[static_cast<std::size_t>(r * kGraphicsTextColumns)],
                kGraphicsTextColumns);
  } else {
    for (int r = 0; r < kTextRows; ++r)
      AppendRow(s, &con.cells[static_cast<std::size_t>(r * kTextColumns)], kTextColumns);
  }
  return s;
}

std::string FinalTextScreenLines() {
  const TextConsole& con = Console();
  std::string out;
  for (int r = 1; r <= kTextRows; ++r) {
    std::string bytes;
    for (int c = 1; c <= kTextColumns; ++c) {
      const std::uint8_t ch = con.At(c, r).ch;
      bytes.push_back(static_cast<char>(ch == 0 ? ' ' : ch));
    }
    // Wholly blank lines are skipped wherever they are, not only at the end.
    const auto last = bytes.find_last_not_of(' ');
    if (last == std::string::npos) continue;
    bytes.resize(last + 1);
    out += Cp437ToUtf8(bytes);
    out.push_back('\n');
  }
  return out;
}

}  // namespace hop
