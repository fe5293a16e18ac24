/*
 * Emulates the PC's text console and keyboard on one global TextConsole. Output goes byte by byte
 * through PutByte, which takes the window as ActiveWindow cuts it, handles control bytes and
 * writes characters to the 80×25 cells or, while the graphics screen is open, to the 40×25 grid
 * and its pixels. Input comes from the key deque the hosts fill, and TakeKey hands it out one byte
 * at a time. Writes and reads first check for a pending Ctrl-Break, which ends the program.
 */
#include "pc/console/console.h"

#include <algorithm>
#include <cstring>

#include "pc/exit.h"
#include "pc/font.h"
#include "pc/graphics.h"
#include "pc/host.h"
#include "pc/vga/vga.h"

namespace hop {

namespace {

// Console() hands out this one state, and ResetConsoleDevice overwrites it whole.
TextConsole gConsole;

// The window as the current screen sees it: the graphics screen's grid is
// 40 × 25 cells, so the window is cut to it while the graphics screen is open.
struct Box {
  int left, top, right, bottom;
  int Width() const { return right - left + 1; }
  int Height() const { return bottom - top + 1; }
};

// Left and top are pulled in too: a window over columns 30…80 becomes 30…40 while graphics are
// open.
Box ActiveWindow() {
  const TextConsole& c = gConsole;
  if (!c.graphics) return {c.left, c.top, c.right, c.bottom};
  Box b{std::min(c.left, kGraphicsTextColumns), std::min(c.top, kGraphicsTextRows),
        std::min(c.right, kGraphicsTextColumns), std::min(c.bottom, kGraphicsTextRows)};
  return b;
}

// Records the cell for the snapshots, then paints the glyph at pixel (8·(column−1), 8·(row−1)), so
// column 3, row 2 fills x 16…23, y 8…15. Set bits take colour and clear bits take 0.
void DrawGraphicsCell(int column, int row, std::uint8_t ch, std::uint8_t colour) {
  gConsole.graphicsCells[(row - 1) * kGraphicsTextColumns + (column - 1)] = Cell{ch, colour};
  std::uint8_t* fb = FrameBuffer();
  const int x0 = 8 * (column - 1);
  const int y0 = 8 * (row - 1);
  for (int gy = 0; gy < 8; ++gy) {
    const std::uint8_t bits = kFont8x8[ch][gy];
    std::uint8_t* line = fb + (y0 + gy) * kScreenWidth + x0;
    for (int gx = 0; gx < 8; ++gx) line[gx] = (bits & (0x80 >> gx)) ? colour : 0;
  }
}

void PutCell(int column, int row, std::uint8_t ch) {
  if (gConsole.graphics) {
    DrawGraphicsCell(column, row, ch, gConsole.attribute);
  } else {
    gConsole.At(column, row) = Cell{ch, gConsole.attribute};
  }
}

// Scrolls the window up one row; the new bottom row is blank.
void ScrollUp(const Box& w) {
  TextConsole& c = gConsole;
  // In graphics the remembered cells and all eight pixel lines of each row move, only across the
  // window's width. The emptied row gets colour 0, while the text screen's gets the current
  // attribute.
  if (c.graphics) {
    std::uint8_t* fb = FrameBuffer();
    const int x0 = 8 * (w.left - 1);
    const int width = 8 * w.Width();
    for (int row = w.top; row < w.bottom; ++row) {
      for (int col = w.left; col <= w.right; ++col)
        c.graphicsCells[(row - 1) * kGraphicsTextColumns + (col - 1)] =
            c.graphicsCells[row * kGraphicsTextColumns + (col - 1)];
      for (int gy = 0; gy < 8; ++gy)
        std::memmove(fb + (8 * (row - 1) + gy) * kScreenWidth + x0, fb + (8 * row + gy) * kScreenWidth + x0,
                     static_cast<std::size_t>(width));
    }
    for (int col = w.left; col <= w.right; ++col)
      c.graphicsCells[(w.bottom - 1) * kGraphicsTextColumns + (col - 1)] = Cell{' ', 0};
    for (int gy = 0; gy < 8; ++gy)
      std::memset(fb + (8 * (w.bottom - 1) + gy) * kScreenWidth + x0, 0, static_cast<std::size_t>(width));
    return;
  }
  for (int row = w.top; row < w.bottom; ++row)
    for (int col = w.left; col <= w.right; ++col) c.At(col, row) = c.At(col, row + 1);
  for (int col = w.left; col <= w.right; ++col) c.At(col, w.bottom) = Cell{' ', c.attribute};
}

void NewLine(const Box& w) {
  TextConsole& c = gConsole;
  c.x = 1;
  // On the last row the cursor stays put and the window scrolls instead.
  if (c.y < w.Height()) {
    ++c.y;
  } else {
    c.y = w.Height();
    ScrollUp(w);
  }
}

void KeepCursorInside(const Box& w) {
  TextConsole& c = gConsole;
  c.x = std::clamp(c.x, 1, w.Width());
  c.y = std::clamp(c.y, 1, w.Height());
}

void PutByte(std::uint8_t ch) {
  TextConsole& c = gConsole;
  const Box w = ActiveWindow();
  // Clamping first means a cursor left beyond the window seen now writes at its edge, never
  // outside it.
  KeepCursorInside(w);
  switch (ch) {
    case '\r': c.x = 1; return;
    // LF also returns to column 1, so a bare '\n' acts as CR LF. Backspace only moves left and
    // erases nothing.
    case '\n':
      c.x = 1;
      NewLine(w);
      return;
    case '\b':
      if (c.x > 1) --c.x;
      return;
    case '\a': return;
    default: break;
  }
  // The cursor is window-relative: with the window's left at 10 and x at 3, the byte lands in
  // screen column 12.
  PutCell(w.left + c.x - 1, w.top + c.y - 1, ch);
  if (c.x < w.Width()) {
    ++c.x;
  } else {
    NewLine(w);  // text reaching the right edge wraps at once
  }
}

// Ctrl-Break: the waiting keys are dropped, "^C" and a line end written, and
// the program ends with 255 (an open graphics screen is closed first).
void CheckBreak() {
  TextConsole& c = gConsole;
  if (!c.breakPending) return;
  c.breakPending = false;
  c.keys.clear();
  c.pendingScan = -1;
  // Graphics close first so "^C" lands on the text screen; ExitProgram's own CloseGraphics then
  // finds nothing open.
  CloseGraphics();
  for (char ch : std::string_view("^C\r\n")) PutByte(static_cast<std::uint8_t>(ch));
  ExitProgram(255, ExitKind::Break);
}

std::string NumberText(long n) { return std::to_string(n); }

}  // namespace

TextConsole& Console() { return gConsole; }

void ResetConsoleDevice() { gConsole = TextConsole{}; }

void ResetTextScreen() {
  TextConsole& c = gConsole;
  // The start attribute's blink bit is dropped, and the whole screen is blanked, not just the
  // window.
  c.attribute = c.startAttribute & 0x7F;
  c.left = 1;
  c.top = 1;
  c.right = kTextColumns;
  c.bottom = kTextRows;
  c.cells.fill(Cell{' ', c.attribute});
  c.x = 1;
  c.y = 1;
}

void SetWindow(int left, int top, int right, int bottom) {
  // A rectangle off the 80×25 screen or turned inside out is ignored, and the window and cursor
  // stay as they were.
  if (left < 1 || left > right || right > kTextColumns || top < 1 || top > bottom || bottom > kTextRows)
    return;
  TextConsole& c = gConsole;
  c.left = left;
  c.top = top;
  c.right = right;
  c.bottom = bottom;
  c.x = 1;
  c.y = 1;
}

void ClearWindow() {
  TextConsole& c = gConsole;
  const Box w = ActiveWindow();
  for (int row = w.top; row <= w.bottom; ++row)
    for (int col = w.left; col <= w.right; ++col) {
      if (c.graphics)
        DrawGraphicsCell(col, row, ' ', c.attribute);
      else
        c.At(col, row) = Cell{' ', c.attribute};
    }
  c.x = 1;
  c.y = 1;
}

void MoveCursor(int column, int row) {
  const Box w = ActiveWindow();
  // A position outside the window seen now leaves the cursor where it was.
  if (column < 1 || row < 1 || column > w.Width() || row > w.Height()) return;
  gConsole.x = column;
  gConsole.y = row;
}

void SetTextColour(int colour) {
  colour &= 0xFF;
  // 31 (BlinkingWhite) gives 0x8F and 16 gives 0x80, blinking black. The old blink bit is dropped
  // and background bits 4–6 kept.
  if (colour > 15) colour = (colour & 0x0F) | 0x80;
  gConsole.attribute = static_cast<std::uint8_t>((gConsole.attribute & 0x70) | colour);
}

void SetBackColour(int colour) {
  // LightCyan (11) becomes 3, so attribute 0x0F turns into 0x3F.
  gConsole.attribute = static_cast<std::uint8_t>((gConsole.attribute & 0x8F) | ((colour & 0x07) << 4));
}

void WriteText(std::string_view text) {
  // A pending break ends the program before any of the text is written.
  CheckBreak();
  for (char ch : text) PutByte(static_cast<std::uint8_t>(ch));
}

void WriteText(char ch) { WriteText(std::string_view(&ch, 1)); }
void WriteText(long number) { WriteText(std::string_view(NumberText(number))); }

void WriteLine() { WriteText(std::string_view("\r\n")); }
void WriteLine(std::string_view text) {
  WriteText(text);
  WriteLine();
}
void WriteLine(long number) {
  WriteText(number);
  WriteLine();
}

bool KeyWaiting() {
  // Polling may bring a Ctrl-Break, so it is checked on both sides.
  CheckBreak();
  CurrentHost().PollKeys();
  CheckBreak();
  return gConsole.pendingScan >= 0 || !gConsole.keys.empty();
}

std::uint8_t TakeKey() {
  TextConsole& c = gConsole;
  CheckBreak();
  // The scan code kept by the previous call comes out now, and only then is the host told the
  // whole key was taken.
  if (c.pendingScan >= 0) {
    const auto scan = static_cast<std::uint8_t>(c.pendingScan);
    c.pendingScan = -1;
    CurrentHost().KeyTaken();
    return scan;
  }
  CurrentHost().PollKeys();
  CheckBreak();
  // Blocks until a key arrives, checking for a break after each wake.
  while (c.keys.empty()) {
    CurrentHost().WaitForKey();
    CheckBreak();
  }
  const Key key = c.keys.front();
  c.keys.pop_front();
  if (key.ch == 0) {
    c.pendingScan = key.scan;
    return 0;
  }
  CurrentHost().KeyTaken();
  return key.ch;
}

std::string ReadLine(std::size_t maxLength) {
  TextConsole& c = gConsole;
  std::string line;
  c.lineInput = true;
  // Cleared by a destructor so lineInput also goes false when a break's ProgramExit leaves the
  // loop.
  struct Done {
    ~Done() { gConsole.lineInput = false; }
  } done;
  for (;;) {
    const std::uint8_t ch = TakeKey();
    if (ch == 0) {
      TakeKey();  // the scan code of a key without a character: no editing key here
      continue;
    }
    if (ch == kKeyEnter) {
      WriteLine();
      return line;
    }
    if (ch == kKeyBackspace) {
      if (!line.empty()) {
        line.pop_back();
        WriteText(std::string_view("\b \b"));
      }
      continue;
    }
    if (ch == kKeyEsc) {
      while (!line.empty()) {
        line.pop_back();
        WriteText(std::string_view("\b \b"));
      }
      continue;
    }
    // Control bytes are dropped, and so is any character once maxLength is reached, silently.
    if (ch >= 32 && line.size() < maxLength) {
      line.push_back(static_cast<char>(ch));
      WriteText(static_cast<char>(ch));
    }
  }
}

void StartTone(int hz) { CurrentHost().Tone(hz); }
void StopTone() { CurrentHost().Tone(0); }
void Pause(int ms) {
  if (ms > 0) CurrentHost().Pause(ms);
}

// Window left 10 and x 5 give screen column 14.
int ScreenCursorColumn() {
  const Box w = ActiveWindow();
  return w.left + std::clamp(gConsole.x, 1, w.Width()) - 1;
}
int ScreenCursorRow() {
  const Box w = ActiveWindow();
  return w.top + std::clamp(gConsole.y, 1, w.Height()) - 1;
}

bool PressKey(Key key) {
  // A full buffer of 15 loses the key; TypeKey has no limit, so scripted keys are never lost.
  if (gConsole.keys.size() >= kKeyBufferSize) return false;
  TypeKey(key);
  return true;
}
void TypeKey(Key key) { gConsole.keys.push_back(key); }
void TypeBreak() { gConsole.breakPending = true; }

}  // namespace hop
