#include "app/game_dir.h"

#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

namespace hop {

std::optional<fs::path> UserGameDirectory() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
    return fs::path(xdg) / "pemmari-hoplaus";
  const char* home = std::getenv("HOME");
  if (!home || !*home) {
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) home = pw->pw_dir;
  }
  if (!home || !*home) return std::nullopt;
  return fs::path(home) / ".local" / "share" / "pemmari-hoplaus";
}

std::optional<std::string> SetUpGameDirectory(const fs::path& dir, const std::optional<fs::path>& dataDir) {
  std::error_code ec;
  if (fs::exists(fs::symlink_status(dir, ec))) return std::nullopt;  // never touched once it exists
  if (!dataDir) return "cannot find the game's data files to set up " + dir.string();
  fs::create_directories(dir.parent_path(), ec);
  if (ec) return "cannot create " + dir.parent_path().string() + ": " + ec.message();

  // A fresh folder beside the target, filled, then renamed into place.
  std::string pattern = (dir.parent_path() / (".pemmari-hoplaus.XXXXXX")).string();
  if (!mkdtemp(pattern.data())) return "cannot create a folder in " + dir.parent_path().string();
  const fs::path temp = pattern;
  auto fail = [&](const std::string& message) {
    std::error_code ignored;
    fs::remove_all(temp, ignored);
    return std::optional<std::string>(message);
  };
  fs::permissions(temp,
                  fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                      fs::perms::others_read | fs::perms::others_exec,
                  ec);
  for (const fs::directory_entry& e : fs::directory_iterator(*dataDir, ec)) {
    if (!e.is_regular_file()) continue;
    fs::copy_file(e.path(), temp / e.path().filename(), ec);
    if (ec) return fail("cannot copy " + e.path().string() + ": " + ec.message());
  }
  if (ec) return fail("cannot read " + dataDir->string() + ": " + ec.message());
  if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, dir.c_str(), RENAME_NOREPLACE) != 0) {
    const int err = errno;
    fail("");
    if (err == EEXIST && fs::is_directory(dir)) return std::nullopt;  // made meanwhile by another run
    return "cannot create " + dir.string() + ": " + std::generic_category().message(err);
  }
  return std::nullopt;
}

}  // namespace hop
