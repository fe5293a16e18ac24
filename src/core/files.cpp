#include "core/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <system_error>

namespace hop {

namespace {
std::filesystem::path gDirectory = ".";
std::string gShownAs;  // the replay, when the directory is its scratch copy
int gLockFd = -1;  // open for the whole run: closing it would drop the lock
}  // namespace

void SetGameDirectory(const std::filesystem::path& dir) { gDirectory = dir; }
const std::filesystem::path& GameDirectory() { return gDirectory; }
std::filesystem::path GameFile(std::string_view name) { return gDirectory / std::filesystem::path(name); }
void ShowGameDirectoryAs(std::string replay) { gShownAs = std::move(replay); }
std::string GameFileShown(std::string_view name) {
  if (gShownAs.empty()) return GameFile(name).string();
  return std::string(name) + " of the replay " + gShownAs;
}

FileRead ReadRegularFile(const std::filesystem::path& file, std::size_t limit, bool cutAtLimit) {
  FileRead r;
  // Without O_NONBLOCK, opening a FIFO waits for a writer that never comes.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return r;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return r;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // One byte past the limit tells a file that is too long.
  const std::size_t want = limit + 1;
  r.bytes.resize(std::min<std::size_t>(want, st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1 : 4096));
  std::size_t have = 0;
  for (;;) {
    if (have == r.bytes.size()) {
      if (have >= want) break;
      r.bytes.resize(std::min(want, have * 2));
    }
    const ssize_t n = ::read(fd, r.bytes.data() + have, r.bytes.size() - have);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      r.error = errno;
      ::close(fd);
      r.bytes.clear();
      r.result = FileRead::Result::Failed;
      return r;
    }
    if (n == 0) break;
    have += static_cast<std::size_t>(n);
  }
  ::close(fd);
  r.bytes.resize(have);
  if (have > limit) {
    if (!cutAtLimit) {
      r.bytes.clear();
      r.result = FileRead::Result::TooLarge;
      return r;
    }
    r.bytes.resize(limit);
  }
  r.result = FileRead::Result::Ok;
  return r;
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& file) {
  FileRead r = ReadRegularFile(file, std::numeric_limits<std::size_t>::max() / 2, /*cutAtLimit=*/false);
  if (r.result != FileRead::Result::Ok) return std::nullopt;
  return std::move(r.bytes);
}

namespace {

using Step = FileWriteProblem::Step;

FileWriteProblem Problem(Step step, const std::string& what, const std::filesystem::path& path, int err) {
  return {step, err, what + " " + path.string() + (err ? ": " + std::generic_category().message(err) : "")};
}

std::filesystem::path FolderOf(const std::filesystem::path& file) {
  return file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
}

bool WritableByOthers(const struct stat& st) { return (st.st_mode & (S_IWGRP | S_IWOTH)) != 0; }

// The file a write replaces: `file` itself, or, when it is a symbolic link,
// the file it leads to, but only when nobody else could have planted the
// link. A link in a folder others write to could aim the write at any of
// the player's files.
std::optional<FileWriteProblem> Resolve(const std::filesystem::path& file, std::filesystem::path& target) {
  target = file;
  struct stat st {};
  if (::lstat(file.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return std::nullopt;
  struct stat dir {};
  if (st.st_uid != ::geteuid() || ::stat(FolderOf(file).c_str(), &dir) != 0 || WritableByOthers(dir) ||
      (dir.st_uid != ::geteuid() && dir.st_uid != 0))
    return Problem(Step::Refused, "will not follow the symbolic link", file, 0);
  char* real = ::realpath(file.c_str(), nullptr);
  if (!real) return Problem(Step::Refused, "cannot follow the symbolic link", file, errno);
  target = real;
  std::free(real);
  return std::nullopt;
}

// Temporaries are named "NAME.PID.XXXXXX" after the process that writes
// them. One of the player's whose process is gone was left by a copy that
// was killed while writing: it is removed, and so, when asked, is a file
// under the fixed name earlier versions used, "NAME.new".
std::string TemporaryPrefix(const std::filesystem::path& target) { return target.filename().string() + "."; }

void RemoveStaleTemporaries(const std::filesystem::path& target, bool oldFixedName) {
  const std::string prefix = TemporaryPrefix(target);
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(FolderOf(target), ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    const std::string rest = name.substr(prefix.size());
    bool stale = false;
    if (rest == "new") {
      stale = oldFixedName;
    } else {
      const auto dot = rest.find('.');
      if (dot == std::string::npos || dot == 0 || dot > 9 || rest.size() - dot - 1 != 6) continue;
      if (rest.find_first_not_of("0123456789") != dot) continue;
      const pid_t pid = static_cast<pid_t>(std::stol(rest.substr(0, dot)));
      stale = pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH;
    }
    struct stat st {};
    if (stale && ::lstat(it->path().c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) &&
        st.st_uid == ::geteuid())
      ::unlink(it->path().c_str());
  }
}

}  // namespace

bool WriteAllTo(int fd, std::string_view bytes) {
  for (std::size_t written = 0; written < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = ENOSPC;  // nothing taken and no error: a full disk
    if (n <= 0) return false;
    written += static_cast<std::size_t>(n);
  }
  return true;
}

int WriteScratchFile(const std::filesystem::path& file, std::string_view bytes) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) return errno;
  const int err = WriteAllTo(fd, bytes) ? 0 : errno;
  if (::close(fd) != 0 && err == 0) return errno;
  return err;
}

std::optional<FileWriteProblem> WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes,
                                                    FileWriteRules rules) {
  std::filesystem::path target;
  if (auto refused = Resolve(file, target)) return refused;
  const std::filesystem::path folder = FolderOf(target);

  const mode_t mask = ::umask(0);
  ::umask(mask);
  mode_t mode = 0644 & ~mask;
  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (exists) {
    if (!S_ISREG(old.st_mode)) return Problem(Step::Refused, "cannot replace", target, EISDIR);
    const bool writable = old.st_uid == ::geteuid() ? (old.st_mode & S_IWUSR) != 0
                                                    : ::access(target.c_str(), W_OK) == 0;
    if (rules.keepReadOnly && !writable) return Problem(Step::Refused, "will not replace the read-only file", target, 0);
    mode = old.st_mode & 07777;
  }

  RemoveStaleTemporaries(target, rules.removeOldFixedTemporary);
  std::string temp = (folder / (TemporaryPrefix(target) + std::to_string(::getpid()) + ".XXXXXX")).string();
  // Created anew, exclusively, never through a link.
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return Problem(Step::Create, "cannot create a file in", folder, errno);
  auto fail = [&](int err) {
    ::close(fd);
    ::unlink(temp.c_str());
    return Problem(Step::Write, "cannot write", target, err);
  };
  // The old file's group, where the player may give it; otherwise its group
  // rights would go to another group.
  if (exists && old.st_gid != ::getegid() && ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0)
    mode &= ~static_cast<mode_t>(S_IRWXG | S_ISGID);
  if (::fchmod(fd, mode) != 0) return fail(errno);
  if (!WriteAllTo(fd, bytes)) return fail(errno);
  if (::fsync(fd) != 0) return fail(errno);
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    return Problem(Step::Write, "cannot write", target, err);
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    return Problem(Step::Replace, "cannot replace", target, err);
  }
  // The rename itself reaches the disk with the folder.
  if (const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return std::nullopt;
}

bool LockGameDirectory() {
  if (gLockFd >= 0) {
    ::close(gLockFd);
    gLockFd = -1;
  }
  const int fd = ::open(gDirectory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return true;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    ::close(fd);
    return err != EWOULDBLOCK;
  }
  gLockFd = fd;
  return true;
}

}  // namespace hop
