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
// The game directory as messages name it: by default its path. A replay
// plays on a scratch copy that goes with it, so its messages name the
// replay instead ("topten.ski of the replay r.replay").
void ShowGameDirectoryAs(std::string replay);
// One of the game's files as messages name it.
std::string GameFileShown(std::string_view name);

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

// The whole of a regular file (by ReadRegularFile, of any length); none
// when it is missing, is not a regular file or cannot be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file);

// Why WriteFileAtomically left the old file as it was.
struct FileWriteProblem {
  enum class Step {
    Refused,  // the rules below: nothing was written
    Create,   // no file could be made beside it
    Write,    // writing the new file, or getting it onto the disk, failed
    Replace,  // it could not take the old one's place
  };
  Step step = Step::Write;
  int error = 0;        // errno, or 0
  std::string message;  // one line naming the file: "cannot write /x/topten.ski: No space left on device"
};

struct FileWriteRules {
  // An existing file the player may not write to stays as it is.
  bool keepReadOnly = false;
  // A file left under the fixed temporary name earlier versions used,
  // "NAME.new", is removed too.
  bool removeOldFixedTemporary = false;
};

// Replaces `file` with `bytes` so that it is always either the old file or
// the whole new one, on the disk, whatever stops the program meanwhile: the
// bytes go to a new temporary beside it (a name nobody else can have taken,
// created exclusively, never through a link), are synced, and are renamed
// over it; then the folder is synced. The new file keeps the old one's
// permissions and, where the player may give it, its group (a new file:
// 0644 less the umask). A symbolic link is written through (beside the file
// it leads to) only when nobody else could have planted it: the link is the
// player's own, in a folder that only its owner (the player or root) can
// write to; otherwise it is refused, as is a `file` that is not a regular
// file. Temporaries left by a copy of the game that was killed while writing
// are removed on the way.
std::optional<FileWriteProblem> WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes,
                                                    FileWriteRules rules = {});

// Writes all of `bytes` to `fd`, past short writes and interruptions; false
// (errno saying why) when it cannot.
bool WriteAllTo(int fd, std::string_view bytes);

// Creates `file` anew (never over a file, never through a link) with
// `bytes`, unsynced: for scratch files that go when the run ends. Returns 0,
// or the error number of what failed.
int WriteScratchFile(const std::filesystem::path& file, std::string_view bytes);

// Holds an advisory lock on the game directory itself for the rest of the
// run, so that a second copy of the game on the same folder cannot lose the
// first one's saves. Returns false only when another process holds it; a
// folder that cannot be locked at all (missing, or a file system without
// locks) is played unlocked.
bool LockGameDirectory();

}  // namespace hop
