#include "app/game_dir.h"

#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "core/files.h"
#include "core/sha256.h"
#include "core/words.h"

namespace fs = std::filesystem;

namespace hop {

namespace {

// The data files an earlier release may have left in a game folder that a
// later one may mend: the sine table and the hill pictures. Never the save
// file.
bool MayRefresh(const std::string& name) {
  if (name == "sini.txt") return true;
  return name.size() == 12 && name.starts_with("screen") &&
         std::isdigit(static_cast<unsigned char>(name[6])) &&
         std::isdigit(static_cast<unsigned char>(name[7])) && name.ends_with(".pcx");
}

// The lines "DIGEST  NAME" of shipped-digests.txt ('#' starts a comment).
// (Read without the C++ streams, which the browser's build leaves out.)
std::set<std::pair<std::string, std::string>> ShippedDigests(const fs::path& dataDir) {
  std::set<std::pair<std::string, std::string>> shipped;
  const std::string text = ReadWholeFile(dataDir / "shipped-digests.txt").value_or("");
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(std::min(end + 1, rest.size()));
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string_view> words = SplitWords(line);
    if (words.size() >= 2 && words[0].size() == 64) shipped.emplace(words[0], words[1]);
  }
  return shipped;
}

}  // namespace

std::optional<std::string> RefreshShippedFiles(const fs::path& dir, const fs::path& dataDir) {
  const auto shipped = ShippedDigests(dataDir);
  if (shipped.empty()) return std::nullopt;
  std::optional<std::string> firstProblem;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(dataDir, ec)) {
    const std::string name = e.path().filename().string();
    if (!MayRefresh(name) || !e.is_regular_file()) continue;
    const fs::path target = dir / name;
    // A file the player deleted stays missing; a link or anything else is
    // the player's.
    if (!fs::is_regular_file(fs::symlink_status(target, ec))) continue;
    const std::optional<std::string> old = ReadWholeFile(target);
    if (!old || !shipped.count({Sha256Hex(*old), name})) continue;  // the player's own version
    const std::optional<std::string> fresh = ReadWholeFile(e.path());
    if (!fresh || *fresh == *old) continue;
    // The new version keeps the player's file's permissions.
    if (const auto problem = WriteFileAtomically(target, *fresh); problem && !firstProblem)
      firstProblem = "cannot refresh " + target.string() + ": " +
                     (problem->error ? std::generic_category().message(problem->error) : problem->message);
  }
  return firstProblem;
}

std::optional<fs::path> HomeFolder() {
  const char* home = std::getenv("HOME");
  if (!home || *home != '/') {
    const passwd* pw = getpwuid(getuid());
    home = pw ? pw->pw_dir : nullptr;
  }
  if (!home || *home != '/') return std::nullopt;
  return fs::path(home);
}

std::optional<fs::path> UserGameDirectory() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
    return fs::path(xdg) / "pemmari-hoplaus";
  const auto home = HomeFolder();
  if (!home) return std::nullopt;
  return *home / ".local" / "share" / "pemmari-hoplaus";
}

std::optional<std::string> SetUpGameDirectory(const fs::path& dir, const std::optional<fs::path>& dataDir) {
  std::error_code ec;
  if (fs::exists(fs::symlink_status(dir, ec))) {
    // The player's folder: only the data files an earlier release shipped.
    if (!dataDir || !fs::is_directory(dir, ec)) return std::nullopt;
    return RefreshShippedFiles(dir, *dataDir);
  }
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
  // Copied through the game's own reader and writer (the library's copy
  // brings the C++ streams into the browser's build).
  for (const fs::directory_entry& e : fs::directory_iterator(*dataDir, ec)) {
    if (!e.is_regular_file()) continue;
    const std::optional<std::string> bytes = ReadWholeFile(e.path());
    if (!bytes) return fail("cannot read " + e.path().string());
    if (const auto problem = WriteFileAtomically(temp / e.path().filename(), *bytes))
      return fail(problem->message);
  }
  if (ec) return fail("cannot read " + dataDir->string() + ": " + ec.message());
#ifdef __EMSCRIPTEN__
  // In the browser one page of the game runs at a time (it holds a lock), so
  // nothing can make the folder meanwhile; there is no renameat2.
  errno = EEXIST;
  const int renamed = fs::exists(dir, ec) ? -1 : ::rename(temp.c_str(), dir.c_str());
#else
  const int renamed = ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, dir.c_str(), RENAME_NOREPLACE);
#endif
  if (renamed != 0) {
    const int err = errno;
    fail("");
    if (err == EEXIST && fs::is_directory(dir)) return std::nullopt;  // made meanwhile by another run
    return "cannot create " + dir.string() + ": " + std::generic_category().message(err);
  }
  return std::nullopt;
}

}  // namespace hop
