#pragma once
// The user's own game directory (shared/HARNESS.md): used when --dir is not
// given; made and filled with the game's data files on the first run.
#include <filesystem>
#include <optional>
#include <string>

namespace hop {

// $XDG_DATA_HOME/pemmari-hoplaus (an absolute XDG_DATA_HOME only), else
// $HOME/.local/share/pemmari-hoplaus. Empty when neither can be found.
std::optional<std::filesystem::path> UserGameDirectory();

// When `dir` does not exist: makes it (and its parents) holding a copy of
// every file of `dataDir`, atomically (a fresh folder renamed into place, so
// a half-made folder is never left and an existing one is never touched).
// An existing `dir` is left exactly as it is. Returns an error message when
// the folder had to be made and could not be.
std::optional<std::string> SetUpGameDirectory(const std::filesystem::path& dir,
                                              const std::optional<std::filesystem::path>& dataDir);

}  // namespace hop
