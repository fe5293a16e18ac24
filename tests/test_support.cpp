/*
 * Backs the shared test support with real folders, screen reading and the fixture's setup. TempDir
 * makes a folder named after the process and the running test, and deletes it when destroyed.
 * TempGameDir makes that folder the game directory while it lives and sets "." back afterwards.
 * GameTest resets program state, seeds the random numbers and installs its TestHost before each
 * test, then removes the host and clears any forced random constant afterwards.
 */
#include "test_support.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "core/files.h"
#include "pc/vga/vga.h"
#include "shell/program_state.h"

namespace hop::testing {

TempDir::TempDir() {
  // Example: pid 1234 in suite "P/Load", test "Reads" gives "hoplaus-1234-P_Load-Reads". Outside a
  // running test only the pid part is used.
  std::string name = "hoplaus-" + std::to_string(::getpid());
  if (const auto* test = ::testing::UnitTest::GetInstance()->current_test_info())
    name += std::string("-") + test->test_suite_name() + "-" + test->name();
  // A '/' left in the name would make a nested path instead of one folder.
  std::replace(name.begin(), name.end(), '/', '_');  // parameterised tests
  path_ = std::filesystem::temp_directory_path() / name;
  // A folder left behind by an earlier run with the same name is emptied first, so every test
  // starts with nothing in it.
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void TempDir::Write(std::string_view name, std::string_view bytes) const {
  std::ofstream(path_ / name, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TempGameDir::TempGameDir() { SetGameDirectory(Path()); }
TempGameDir::~TempGameDir() { SetGameDirectory("."); }

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  // A file that cannot be opened leaves the stream failed, so both iterators are equal and the
  // result is "".
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string TextAt(std::span<const Cell> cells, int columns, int column, int row, int length) {
  std::string text;
  for (int i = 0; i < length; ++i)
    text.push_back(static_cast<char>(CellAt(cells, columns, column + i, row).ch));
  return text;
}

std::string TrimmedRow(const Screen& screen, int row) {
  std::string s = TextAt(screen, 1, row, kTextColumns);
  // On an all-blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole row is
  // erased to "".
  return s.erase(s.find_last_not_of(' ') + 1);
}

GameTest::GameTest() {
  ResetProgramState();
  // A fixed seed makes every random sequence repeat from run to run.
  SeedRandom(1);
  SetHost(&host);
}

GameTest::~GameTest() {
  SetHost(nullptr);
  // Clears any fixed value a test forced, so it cannot leak into the next test.
  SetRandomConstant(std::nullopt);
}

void CopyGameData(const std::filesystem::path& folder) {
  // Not recursive, so subfolders are skipped. copy_file with default options throws if the target
  // file already exists.
  for (const auto& e :
       std::filesystem::directory_iterator(std::filesystem::path(HOPLAUS_SOURCE_DIR) / "data"))
    if (e.is_regular_file()) std::filesystem::copy_file(e.path(), folder / e.path().filename());
}

void UseOffscreenWindow() {
  ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  // SDL's own drawing, not the system's OpenGL: the GL library loaded and
  // dropped again leaves allocations the leak checker reports.
  ::setenv("SDL_RENDER_DRIVER", "software", 0);
  ::setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
}

}  // namespace hop::testing
