/*
 * Finds the game's data folder by testing candidate folders in turn for a regular file topten.ski:
 * two beside the executable, then each absolute entry of a colon-separated list. GameDataDirectory
 * supplies the executable's folder from /proc/self/exe and the list from the environment.
 */
#include "app/data_location.h"

#include <cstdlib>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

namespace hop {

namespace {

bool HoldsGameData(const fs::path& dir) {
  // An error (such as a missing or unreadable folder) makes is_regular_file return false, so that
  // candidate is skipped instead of throwing.
  std::error_code ec;
  return fs::is_regular_file(dir / "topten.ski", ec);
}

}  // namespace

std::optional<fs::path> FindGameData(const fs::path& exeDir, const std::string& fromBinDir,
                                     const char* xdgDataDirs) {
  if (!exeDir.empty()) {
    if (HoldsGameData(exeDir / "data")) return exeDir / "data";
    if (!fromBinDir.empty() && HoldsGameData(exeDir / fromBinDir)) return (exeDir / fromBinDir).lexically_normal();
  }
  std::string_view dirs = xdgDataDirs && *xdgDataDirs ? xdgDataDirs : "/usr/local/share:/usr/share";
  while (!dirs.empty()) {
    const std::size_t colon = dirs.find(':');
    const fs::path dir(dirs.substr(0, colon));
    // With no colon left, the whole rest is taken and the loop ends; "a::b" yields an empty path,
    // which is not absolute and is skipped.
    dirs.remove_prefix(colon == std::string_view::npos ? dirs.size() : colon + 1);
    if (dir.is_absolute() && HoldsGameData(dir / "pemmari-hoplaus")) return dir / "pemmari-hoplaus";
  }
  return std::nullopt;
}

std::optional<fs::path> GameDataDirectory(const std::string& fromBinDir) {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return FindGameData(ec ? fs::path() : exe.parent_path(), fromBinDir, std::getenv("XDG_DATA_DIRS"));
}

}  // namespace hop
