#pragma once
// The PC's 80×25 colour text console and keyboard, as the game sees them.
// The screen is held as the hardware holds it: a character byte (code page
// 437) and an attribute byte per cell. While the graphics screen is open,
// console writes draw 8×8 characters into the picture instead (GraphicsText).
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace hop {

constexpr int kTextColumns = 80;
constexpr int kTextRows = 25;
constexpr int kGraphicsTextColumns = 40;
constexpr int kGraphicsTextRows = 25;

// The keyboard's codes. A key with a character comes as that character; any
// other key comes as two bytes, 0 and then its scan code.
constexpr std::uint8_t kKeyBackspace = 8;
constexpr std::uint8_t kKeyTab = 9;
constexpr std::uint8_t kKeyEnter = 13;
constexpr std::uint8_t kKeyEsc = 27;
constexpr std::uint8_t kKeySpace = 32;
constexpr std::uint8_t kScanShiftTab = 15;
constexpr std::uint8_t kScanF1 = 59;  // F1 … F10 are 59 … 68
constexpr std::uint8_t kScanHome = 71;
constexpr std::uint8_t kScanUp = 72;
constexpr std::uint8_t kScanPageUp = 73;
constexpr std::uint8_t kScanLeft = 75;
constexpr std::uint8_t kScanRight = 77;
constexpr std::uint8_t kScanEnd = 79;
constexpr std::uint8_t kScanDown = 80;
constexpr std::uint8_t kScanPageDown = 81;
constexpr std::uint8_t kScanInsert = 82;
constexpr std::uint8_t kScanDelete = 83;

// The sixteen colours of the text console. A text colour above 15 blinks
// (Blink added); a background takes only the low three bits of its number,
// so LightCyan shows as cyan behind the text and LightRed as red.
enum class Colour : std::uint8_t {
  Black,
  Blue,
  Green,
  Cyan,
  Red,
  Magenta,
  Brown,
  LightGrey,
  DarkGrey,
  LightBlue,
  LightGreen,
  LightCyan,
  LightRed,
  LightMagenta,
  Yellow,
  White,
  Blink = 16,
  BlinkingWhite = White + Blink,
};

// A window: columns left … right, rows top … bottom, 1-based, inclusive.
struct Window {
  int left, top, right, bottom;
};
constexpr Window kFullScreen{1, 1, kTextColumns, kTextRows};

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

// One key as the keyboard buffer holds it: a character, or 0 and a scan code.
struct Key {
  std::uint8_t ch = 0;
  std::uint8_t scan = 0;
};

struct TextConsole {
  std::array<Cell, kTextColumns * kTextRows> cells{};
  // The window, 1-based, inclusive, in screen cells.
  int left = 1, top = 1, right = kTextColumns, bottom = kTextRows;
  // The cursor, relative to the window, 1-based.
  int x = 1, y = 1;
  // TextAttribute: bits 0–3 foreground, 4–6 background, 7 blink.
  std::uint8_t attribute = 0x07;
  std::uint8_t startAttribute = 0x07;
  // The text cursor is shown while a line is being read.
  bool lineInput = false;

  // GraphicsText: while the graphics screen is open, writes go to its 40×25
  // grid. Each grid cell remembers the character last written into it and
  // its colour (for the snapshots).
  bool graphics = false;
  std::array<Cell, kGraphicsTextColumns * kGraphicsTextRows> graphicsCells{};

  // The keyboard: the BIOS-style buffer, the scan code of a two-byte key
  // whose first byte (0) has been taken, and a pending Ctrl-Break.
  std::deque<Key> keys;
  int pendingScan = -1;
  bool breakPending = false;

  Cell& At(int column, int row) { return cells[(row - 1) * kTextColumns + (column - 1)]; }
  const Cell& At(int column, int row) const { return cells[(row - 1) * kTextColumns + (column - 1)]; }
};

// The one console of the emulated PC.
TextConsole& Console();
// Back to the state at program start (tests use it between cases).
void ResetConsoleDevice();

// The game's console operations.
void ResetTextScreen();
void SetWindow(int left, int top, int right, int bottom);
inline void SetWindow(const Window& w) { SetWindow(w.left, w.top, w.right, w.bottom); }
void ClearWindow();
void MoveCursor(int column, int row);
void SetTextColour(int colour);
void SetBackColour(int colour);
inline void SetTextColour(Colour colour) { SetTextColour(static_cast<int>(colour)); }
inline void SetBackColour(Colour colour) { SetBackColour(static_cast<int>(colour)); }
void WriteText(std::string_view text);
void WriteText(char ch);
void WriteText(long number);
inline void WriteText(int number) { WriteText(static_cast<long>(number)); }
void WriteLine();
void WriteLine(std::string_view text);
void WriteLine(long number);
inline void WriteLine(int number) { WriteLine(static_cast<long>(number)); }
// Reads an echoed line (at most 126 characters; Backspace deletes one, Esc
// the whole line, Enter ends it).
std::string ReadLine(std::size_t maxLength = 126);
std::uint8_t TakeKey();
bool KeyWaiting();
void StartTone(int hz);
void StopTone();
void Pause(int ms);

// The cursor in whole-screen cells (1-based), as the hardware cursor shows it.
int ScreenCursorColumn();
int ScreenCursorRow();

// The keyboard's buffer holds 15 keys: a key pressed while it is full is
// lost, as the BIOS loses it (with a beep the game never hears).
constexpr std::size_t kKeyBufferSize = 15;
// The keyboard's repeat as the game sets it at start-up (rate 21, delay 2):
// half a second before a held key repeats, then 10.9 characters a second.
constexpr int kKeyRepeatDelayMs = 500;
constexpr double kKeyRepeatPerSecond = 10.9;

// For the hosts: a key pressed on the keyboard (false when the buffer was
// full and it was lost); a key typed by a script, which the buffer always
// takes; Ctrl-Break.
bool PressKey(Key key);
void TypeKey(Key key);
void TypeBreak();

}  // namespace hop
