#pragma once
// The tests' shared support (the library hoplaus_test_support): a temporary
// folder, the screen-cell reader, and the fixture every test that runs game
// code derives from.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/files.h"
#include "core/random.h"
#include "game/cup_state.h"
#include "game/game_data.h"
#include "pc/console/console.h"
#include "pc/exit.h"
#include "pc/host.h"
#include "pc/vga/vga.h"
#include "shell/program_state.h"
#include "test_host.h"

namespace hop::testing {

// A folder of the test's own, empty at first and removed afterwards, named
// after the test (and the process, so that parallel runs do not meet).
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }
  // Writes a file of the folder.
  void Write(std::string_view name, std::string_view bytes) const;

 private:
  std::filesystem::path path_;
};

// A temporary folder that is the game directory while it lives.
class TempGameDir : public TempDir {
 public:
  TempGameDir();
  ~TempGameDir();
};

// Copies the game's own data files (data/ of the source tree, without its
// subfolders) into `folder`.
void CopyGameData(const std::filesystem::path& folder);

// The window host on SDL's off-screen driver, silent, drawing in software
// (unless the environment already names other drivers): a window without a
// display, for tests.
void UseOffscreenWindow();

// A whole file's bytes ("" when it cannot be read).
std::string ReadFile(const std::filesystem::path& file);

// The text screen's cells, as the console holds them (a host keeps copies).
using Screen = std::array<Cell, kTextColumns * kTextRows>;

// Cell (column, row), 1-based, of a grid of cells `columns` wide.
inline const Cell& CellAt(std::span<const Cell> cells, int columns, int column, int row) {
  return cells[static_cast<std::size_t>((row - 1) * columns + column - 1)];
}
// The characters of `length` cells from (column, row) on, as bytes.
std::string TextAt(std::span<const Cell> cells, int columns, int column, int row, int length);
inline std::string TextAt(const Screen& screen, int column, int row, int length) {
  return TextAt(screen, kTextColumns, column, row, length);
}
// Of the text screen now.
inline std::string TextAt(int column, int row, int length) {
  return TextAt(Console().cells, column, row, length);
}
// Of the graphics screen's 40 × 25 grid of characters now.
inline std::string GraphicsTextAt(int column, int row, int length) {
  return TextAt(Console().graphicsCells, kGraphicsTextColumns, column, row, length);
}
// A screen row without its trailing blanks.
std::string TrimmedRow(const Screen& screen, int row);

inline std::uint8_t AttrAt(const Screen& screen, int column, int row) {
  return CellAt(screen, kTextColumns, column, row).attr;
}
inline std::uint8_t GraphicsColourAt(int column, int row) {
  return CellAt(Console().graphicsCells, kGraphicsTextColumns, column, row).attr;
}

// Every test that runs game code derives from this: the devices and tables
// start as at program start, with the test host in force.
class GameTest : public ::testing::Test {
 protected:
  GameTest();
  ~GameTest() override;

  // Runs f and returns the status it ended the program with (-1 when it
  // returned normally).
  template <typename F>
  static int ExitStatusOf(F&& f) {
    try {
      f();
    } catch (const ProgramExit& e) {
      return e.status;
    }
    return -1;
  }

  // The text of screen row `row` (1-based), columns first … last, as bytes.
  static std::string Row(int row, int first = 1, int last = kTextColumns) {
    return TextAt(first, row, last - first + 1);
  }
  static std::uint8_t Attr(int column, int row) { return AttrAt(Console().cells, column, row); }

  TestHost host;
};

}  // namespace hop::testing
