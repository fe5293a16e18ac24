#pragma once
// The game directory: where topten.ski, sini.txt and the hill pictures are
// read from and the save file is written to.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace hop {

void SetGameDirectory(const std::filesystem::path& dir);
const std::filesystem::path& GameDirectory();
// The path of one of the game's files in the game directory.
std::filesystem::path GameFile(std::string_view name);

// Reading a file the game depends on. Only a regular file (a symbolic link
// to one counts) is read: a folder, a FIFO or a device is as good as missing,
// and opening never blocks.
struct FileRead {
  enum class Result {
    Ok,        // bytes holds the file (or its first `limit` bytes, when cut)
    Missing,   // cannot be opened, or is not a regular file
    Failed,    // opened, but a read failed (error holds errno)
    TooLarge,  // longer than `limit` and not to be cut
  };
  Result result = Result::Missing;
  std::string bytes;
  int error = 0;
};
// Reads at most `limit` bytes. A longer file is TooLarge, or, with
// cutAtLimit, read as far as the limit (for files whose format ends well
// before it).
FileRead ReadRegularFile(const std::filesystem::path& file, std::size_t limit, bool cutAtLimit);

// Holds an advisory lock on the game directory itself for the rest of the
// run, so that a second copy of the game on the same folder cannot lose the
// first one's saves. Returns false only when another process holds it; a
// folder that cannot be locked at all (missing, or a file system without
// locks) is played unlocked.
bool LockGameDirectory();

}  // namespace hop
