#pragma once
// Shared test fixtures: a host whose keys and clock the test controls, and
// a reset of every device and table between cases.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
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
#include "shell/main_menu.h"
#include "test_host.h"

namespace hop::testing {

// A game directory of the test's own, empty at first, in force while it
// lives and removed afterwards.
class TempGameDir {
 public:
  TempGameDir() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "-" + test->name();
    std::replace(name.begin(), name.end(), '/', '_');  // parameterised tests
    path_ = std::filesystem::temp_directory_path() / ("hoplaus-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
    SetGameDirectory(path_);
  }
  ~TempGameDir() {
    SetGameDirectory(".");
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempGameDir(const TempGameDir&) = delete;
  TempGameDir& operator=(const TempGameDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // Writes a file of the game directory.
  void Write(std::string_view name, std::string_view bytes) const {
    std::ofstream(path_ / name, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

 private:
  std::filesystem::path path_;
};

// A whole file's bytes ("" when it cannot be read).
inline std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every test that runs game code derives from this: the devices and tables
// start as at program start, with the test host in force.
class GameTest : public ::testing::Test {
 protected:
  GameTest() {
    ResetConsoleDevice();
    ResetVgaDevice();
    ResetGame();
    SetRandomConstant(std::nullopt);
    SeedRandom(1);
    SetHost(&host);
  }
  ~GameTest() override {
    SetHost(nullptr);
    SetRandomConstant(std::nullopt);
  }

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
    std::string s;
    for (int c = first; c <= last; ++c) s.push_back(static_cast<char>(Console().At(c, row).ch));
    return s;
  }
  static std::uint8_t Attr(int column, int row) { return Console().At(column, row).attr; }

  TestHost host;
};

}  // namespace hop::testing
