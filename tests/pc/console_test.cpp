#include "pc/console/console.h"

#include "test_support.h"

namespace hop {
namespace {

using testing::GameTest;

class ConsoleTest : public GameTest {
 protected:
  ConsoleTest() { ResetTextScreen(); }
};

TEST_F(ConsoleTest, ColoursKeepTheirBitsAsTheHardwareDoes) {
  const struct {
    int text, back;
    std::uint8_t attr;
  } cases[] = {
      {15, 1, 0x1F},                  // white on blue
      {14, 11, 0x3E},                 // a background keeps its low three bits: 11 shows as cyan
      {15, 12, 0x4F},                 // 12 as red
      {31, 0, 0x8F},                  // 16 … 255 blink: 31 is blinking white
      {7, 2, 0x27},   {16, 5, 0xD0},  // 16 is blinking black
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    SetTextColour(c.text);
    SetBackColour(c.back);
    EXPECT_EQ(Console().attribute, c.attr);
  }
  SetTextColour(31);
  SetTextColour(3);  // a plain colour clears the blink
  EXPECT_EQ(Console().attribute & 0x80, 0);
}

TEST_F(ConsoleTest, WindowsClipWritingAndWrapAtTheirRightEdge) {
  SetWindow(10, 5, 14, 7);
  SetBackColour(2);
  SetTextColour(15);
  ClearWindow();
  WriteText("abcdefg");
  EXPECT_EQ(Row(5, 9, 15), " abcde ");
  EXPECT_EQ(Row(6, 9, 15), " fg    ");
  EXPECT_EQ(Attr(10, 5), 0x2F);
  EXPECT_EQ(Attr(9, 5), 0x07);   // outside the window: untouched
  EXPECT_EQ(Attr(14, 7), 0x2F);  // the whole window cleared in the colours
  EXPECT_EQ(ScreenCursorColumn(), 12);
  EXPECT_EQ(ScreenCursorRow(), 6);
}

TEST_F(ConsoleTest, TheBottomRowScrollsTheWindowOnly) {
  SetWindow(1, 1, 80, 25);
  WriteText("outside");
  SetWindow(3, 2, 6, 3);
  SetBackColour(4);
  ClearWindow();
  WriteLine("one");
  WriteLine("two");  // the line end on the bottom row scrolls
  EXPECT_EQ(Row(2, 3, 6), "two ");
  EXPECT_EQ(Row(3, 3, 6), "    ");
  EXPECT_EQ(Attr(3, 3), 0x47);  // the new row is blank in the current attribute
  EXPECT_EQ(Row(1, 1, 7), "outside");

  // Text that fills the bottom row's last cell wraps at once, and scrolls.
  ClearWindow();
  MoveCursor(1, 2);
  WriteText("abcd");
  EXPECT_EQ(Row(2, 3, 6), "abcd");
  EXPECT_EQ(Row(3, 3, 6), "    ");

  // Text that stops short of the right edge does not.
  ClearWindow();
  MoveCursor(1, 2);
  WriteText("abc");
  EXPECT_EQ(Row(3, 3, 6), "abc ");
}

TEST_F(ConsoleTest, BadWindowsAndCursorMovesAreIgnored) {
  SetWindow(10, 10, 20, 12);
  const struct {
    int l, t, r, b;
  } bad[] = {{0, 1, 5, 5}, {5, 1, 4, 5}, {1, 1, 81, 25}, {1, 3, 5, 2}, {1, 1, 80, 26}};
  for (const auto& w : bad) SetWindow(w.l, w.t, w.r, w.b);
  EXPECT_EQ(Console().left, 10);
  EXPECT_EQ(Console().bottom, 12);
  MoveCursor(3, 2);
  MoveCursor(12, 1);  // outside the window: ignored
  MoveCursor(1, 4);
  EXPECT_EQ(ScreenCursorColumn(), 12);
  EXPECT_EQ(ScreenCursorRow(), 11);
}

TEST_F(ConsoleTest, NumbersAreWrittenInDecimal) {
  WriteText(-42);
  WriteText(0);
  WriteText(1234L);
  EXPECT_EQ(Row(1, 1, 8), "-4201234");
}

TEST_F(ConsoleTest, ReadLineEditsAndEchoes) {
  const struct {
    std::vector<Key> keys;
    std::string line;
  } cases[] = {
      {{{'a', 0}, {'b', 0}, {8, 0}, {'c', 0}, {13, 0}}, "ac"},
      {{{'x', 0}, {'y', 0}, {27, 0}, {'z', 0}, {13, 0}}, "z"},
      {{{8, 0}, {0, 72}, {'H', 0}, {9, 0}, {13, 0}}, "H"},  // an arrow is no character; Tab is below 32
      {{{0x84, 0}, {0x94, 0}, {13, 0}}, "\x84\x94"},
  };
  for (const auto& c : cases) {
    ResetTextScreen();
    for (Key k : c.keys) host.Type(k);
    EXPECT_EQ(ReadLine(), c.line);
    EXPECT_EQ(Row(1, 1, 4), c.line + std::string(4 - c.line.size(), ' '));
    EXPECT_EQ(ScreenCursorRow(), 2);  // Enter echoes a line end
    EXPECT_FALSE(Console().lineInput);
  }
}

TEST_F(ConsoleTest, ReadLineKeepsAtMost126Characters) {
  host.Type(std::string(130, 'k') + "\r");
  EXPECT_EQ(ReadLine(), std::string(126, 'k'));
}

TEST_F(ConsoleTest, TwoByteKeysArriveAsZeroThenTheScanCode) {
  host.TypeScan(kScanUp);
  EXPECT_EQ(TakeKey(), 0);
  EXPECT_EQ(host.keysTaken, 0);  // taken only with its second byte
  EXPECT_TRUE(KeyWaiting());
  EXPECT_EQ(TakeKey(), kScanUp);
  EXPECT_EQ(host.keysTaken, 1);
  EXPECT_FALSE(KeyWaiting());
}

TEST_F(ConsoleTest, CtrlBreakDropsTheKeysWritesCaretCAndEndsWith255) {
  TypeKey(Key{'a', 0});
  TypeBreak();
  EXPECT_EQ(ExitStatusOf([] { WriteText("x"); }), 255);
  EXPECT_EQ(Row(1, 1, 3), "^C ");
  EXPECT_EQ(ScreenCursorRow(), 2);
  EXPECT_TRUE(Console().keys.empty());

  TypeBreak();
  EXPECT_EQ(ExitStatusOf([] { TakeKey(); }), 255);
}

TEST_F(ConsoleTest, GraphicsTextDrawsWholeCellsOnTheFortyColumnGrid) {
  Console().graphics = true;
  Vga().frameBuffer.fill(9);
  SetTextColour(15);
  SetBackColour(0);
  MoveCursor(40, 2);
  WriteText("ab");  // wraps to the next row of the 40-column grid
  EXPECT_EQ(Console().graphicsCells[1 * 40 + 39].ch, 'a');
  EXPECT_EQ(Console().graphicsCells[2 * 40 + 0].ch, 'b');
  EXPECT_EQ(Console().graphicsCells[2 * 40 + 0].attr, 15);
  // Every pixel of the written cell is the glyph's colour or 0; the rest of
  // the picture is untouched.
  for (int y = 8; y < 16; ++y)
    for (int x = 312; x < 320; ++x) {
      const std::uint8_t p = ReadPixel(x, y);
      EXPECT_TRUE(p == 0 || p == 15);
    }
  EXPECT_EQ(ReadPixel(311, 8), 9);
  EXPECT_EQ(ReadPixel(312, 16), 9);
  EXPECT_EQ(Console().At(1, 1).ch, ' ');  // the text screen is not written
}

}  // namespace
}  // namespace hop
