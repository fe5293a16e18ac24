#include "core/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace hop {

namespace {
std::filesystem::path gDirectory = ".";
int gLockFd = -1;  // open for the whole run: closing it would drop the lock
}  // namespace

void SetGameDirectory(const std::filesystem::path& dir) { gDirectory = dir; }
const std::filesystem::path& GameDirectory() { return gDirectory; }
std::filesystem::path GameFile(std::string_view name) { return gDirectory / std::filesystem::path(name); }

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
