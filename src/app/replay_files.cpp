/*
 * Puts replays on disk and builds a temporary game directory to play one back.
 * ScratchGameDir::Make checks the recorded data digests against a data directory, then creates a
 * mkdtemp folder holding those files and the recorded topten.ski; the destructor removes it.
 * WriteRecording picks between an atomic replace and an in-place write for --record. KeptReplays
 * names, numbers and rewrites the replays kept under replays/, and reports only the first write
 * failure.
 */
#include "app/replay_files.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <system_error>

#include "core/files.h"
#include "core/sha256.h"

namespace fs = std::filesystem;

namespace hop {

ScratchGameDir::~ScratchGameDir() {
  if (path_.empty()) return;
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  fs::remove_all(path_, ec);
}

std::optional<std::string> ScratchGameDir::Make(const ReplayHeader& header, const fs::path& dataDir) {
  // The data files first: nothing is made when one differs.
  std::vector<std::pair<std::string, std::string>> files;
  for (const DataDigest& d : header.data) {
    if (!d.sha256) continue;  // missing when recorded: missing now
    const auto bytes = ReadWholeFile(dataDir / d.name);
    // Every file is read and compared before anything is created, so a missing or differing file
    // leaves no folder behind.
    if (!bytes) return "the replay needs " + (dataDir / d.name).string() + ", which cannot be read";
    if (Sha256Hex(*bytes) != *d.sha256)
      return (dataDir / d.name).string() + " differs from the one the replay was recorded with";
    files.emplace_back(d.name, std::move(*bytes));
  }
  if (header.topten) files.emplace_back("topten.ski", *header.topten);

  std::error_code ec;
  const fs::path temp = fs::temp_directory_path(ec);
  // When no temp directory can be found, /tmp is used. mkdtemp replaces the six X's in place,
  // which is why pattern is a mutable string.
  std::string pattern = ((ec ? fs::path("/tmp") : temp) / "hoplaus-replay.XXXXXX").string();
  if (!mkdtemp(pattern.data())) return "cannot make a scratch folder for the replay in " + temp.string();
  // path_ is set before the files are written, so after a failed write the destructor still
  // removes the folder.
  path_ = pattern;
  // A folder of our own that goes when the run ends: plain new files, not
  // synced to the disk (each sync costs the verifier more than its run).
  for (const auto& [name, bytes] : files)
    if (const int err = WriteScratchFile(path_ / name, bytes))
      return "cannot write " + (path_ / name).string() + ": " + std::generic_category().message(err);
  return std::nullopt;
}

bool RecordingWrittenInPlace(const fs::path& file) {
  struct stat st {};
  // lstat does not follow links, so a symbolic link counts as in place even when it points at a
  // regular file. A path that does not exist gives false and is created atomically.
  return ::lstat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

std::optional<std::string> WriteRecording(const fs::path& file, std::string_view text) {
  if (!RecordingWrittenInPlace(file)) {
    if (auto problem = WriteFileAtomically(file, text)) return problem->message;
    return std::nullopt;
  }
  // Our own standard output or error (/dev/stdout, /proc/self/fd/2) is
  // written where it stands, after what the program has written there.
  struct stat target {}, ours {};
  int fd = -1;
  bool own = false;
  // stat follows links, so /dev/stdout resolves to whatever fd 1 is, and matching device and inode
  // finds it. Flushing stdio first puts the program's buffered output ahead of the replay.
  if (::stat(file.c_str(), &target) == 0)
    for (const int standard : {1, 2})
      if (::fstat(standard, &ours) == 0 && ours.st_dev == target.st_dev && ours.st_ino == target.st_ino) {
        std::fflush(standard == 1 ? stdout : stderr);
        fd = standard;
        own = true;
        break;
      }
  // There is no O_CREAT, because lstat found the target already there.
  if (!own) fd = ::open(file.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY);
  bool ok = fd >= 0 && WriteAllTo(fd, text);
  const int err = errno;
  // Standard output and error stay open. A failed close of a descriptor opened here turns success
  // into failure.
  if (fd >= 0 && !own && ::close(fd) != 0 && ok) ok = false;
  if (ok) return std::nullopt;
  return "cannot write " + file.string() + ": " + std::generic_category().message(err);
}

std::string ReplayFileName(std::string_view what, std::int64_t unixSeconds) {
  // For what "topten" the name is "topten-", then the local date and the time to the minute, then
  // ".replay".
  return std::string(what) + "-" + LocalTime(static_cast<std::time_t>(unixSeconds), "%Y-%m-%d-%H%M") + ".replay";
}

void KeptReplays::Write(const fs::path& file, const std::string& text) {
  std::error_code ec;
  fs::create_directories(folder_, ec);
  std::optional<std::string> problem;
  if (ec) {
    problem = "cannot keep the replay " + file.filename().string() + ": cannot make " + folder_.string() + ": " +
              ec.message();
  } else if (auto written = WriteFileAtomically(file, text)) {
    problem = std::move(written->message);
  }
  // Only the first failure is printed; later ones stay silent for the object's life.
  if (problem && !failed_) {
    failed_ = true;
    std::fprintf(stderr, "hoplaus: %s\n", problem->c_str());
  }
}

void KeptReplays::Keep(std::string_view what, const std::string& text) {
  const std::string name = ReplayFileName(what, static_cast<std::int64_t>(std::time(nullptr)));
  fs::path file = folder_ / name;
  // Another replay of the same minute keeps its name; this one is numbered.
  std::error_code ec;
  // symlink_status counts a dangling link as taken, and names this session already used are
  // skipped even when their write failed. A numbered name drops the 7 characters of ".replay" and
  // adds "-2", "-3" and so on.
  for (int n = 2; fs::exists(fs::symlink_status(file, ec)) ||
                  std::find(files_.begin(), files_.end(), file) != files_.end();
       ++n)
    file = folder_ / (name.substr(0, name.size() - 7) + "-" + std::to_string(n) + ".replay");
  files_.push_back(file);
  Write(file, text);
}

void KeptReplays::Rewrite(const std::string& text) {
  // Each file is overwritten with the whole text, so a replay kept early ends up holding the full
  // session.
  for (const fs::path& file : files_) Write(file, text);
}

}  // namespace hop
