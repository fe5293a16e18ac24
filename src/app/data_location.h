#pragma once
// Where the data files that come with the game are (topten.ski, sini.txt and
// the hill pictures that a first run copies into the user's game directory).
#include <filesystem>
#include <optional>
#include <string>

namespace hop {

// The first of these folders that holds topten.ski:
//  1. data/ beside the executable: a build that was not installed (the build
//     links it to the source tree's data/);
//  2. `fromBinDir` taken from the executable's folder: an installed game (the
//     path from its bin folder to its data folder, worked out when the build
//     was configured, so that a moved installation still finds its data);
//  3. pemmari-hoplaus/ in each absolute folder of `xdgDataDirs` (colon
//     separated; /usr/local/share:/usr/share when null or empty).
// Empty when none does.
std::optional<std::filesystem::path> FindGameData(const std::filesystem::path& exeDir,
                                                  const std::string& fromBinDir, const char* xdgDataDirs);

// FindGameData for the running program (/proc/self/exe, $XDG_DATA_DIRS).
std::optional<std::filesystem::path> GameDataDirectory(const std::string& fromBinDir);

}  // namespace hop
