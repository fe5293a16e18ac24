#pragma once
// The user's own game directory (doc/command-line.md): used when --dir is not
// given; made and filled with the game's data files on the first run.
#include <filesystem>
#include <optional>
#include <string>

namespace hop {

// The player's home folder: $HOME, or the password database's when HOME is
// unset, empty or relative (a relative one would put the player's files
// under whatever folder the game was started in). None when neither is.
std::optional<std::filesystem::path> HomeFolder();

// $XDG_DATA_HOME/pemmari-hoplaus (an absolute XDG_DATA_HOME only), else
// ~/.local/share/pemmari-hoplaus. Empty when neither can be found.
std::optional<std::filesystem::path> UserGameDirectory();

// When `dir` does not exist: makes it (and its parents) holding a copy of
// every file of `dataDir`, atomically (a fresh folder renamed into place, so
// a half-made folder is never left and an existing one is never touched).
// In an existing `dir` only the data files an earlier release shipped are
// brought up to date (RefreshShippedFiles). Returns an error message when
// the folder had to be made and could not be, or a file could not be
// refreshed (it is then left as it was).
std::optional<std::string> SetUpGameDirectory(const std::filesystem::path& dir,
                                              const std::optional<std::filesystem::path>& dataDir);

// The data files of an existing game folder that are byte-identical to a
// version an earlier release shipped (their SHA-256 listed under their name
// in dataDir/shipped-digests.txt): sini.txt and screenNN.pcx, each replaced
// by dataDir's own, atomically (a new file renamed over it). Every other
// file stays as it is: the save file, a file the player changed, a file the
// player deleted (it stays missing), a link. Returns an error message for
// the first file that could not be refreshed.
std::optional<std::string> RefreshShippedFiles(const std::filesystem::path& dir,
                                               const std::filesystem::path& dataDir);

}  // namespace hop
