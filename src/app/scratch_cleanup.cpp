/*
 * Removes the replay's scratch folder when the process is stopped by SIGINT, SIGTERM or SIGHUP.
 * The folder's path sits in a fixed static buffer, and removal uses only system calls, so the
 * handler needs no allocation.
 */
#include "app/scratch_cleanup.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#include <cstring>

namespace hop {

namespace {

char gFolder[PATH_MAX];

// After cleaning up, the default action is restored and the signal raised again, so the process
// ends by that signal.
void OnSignal(int signal) {
  RemoveScratchNow();
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

}  // namespace

void RemoveScratchNow() {
  if (gFolder[0] == '\0') return;
  const int dir = ::open(gFolder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir >= 0) {
    // The entries as the kernel gives them: readdir may allocate, which a
    // signal handler must not.
    alignas(dirent64) char buffer[4096];
    for (;;) {
      const long n = ::syscall(SYS_getdents64, dir, buffer, sizeof buffer);
      if (n <= 0) break;
      // Records are packed one after another, and d_reclen gives each one's length.
      for (long at = 0; at < n;) {
        const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
        at += entry->d_reclen;
        // AT_REMOVEDIR removes a subfolder only when it is empty.
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        ::unlinkat(dir, entry->d_name, entry->d_type == DT_DIR ? AT_REMOVEDIR : 0);
      }
    }
    ::close(dir);
  }
  ::rmdir(gFolder);
}

void RemoveOnSignals(const std::filesystem::path& folder) {
  const std::string path = folder.string();
  // A path too long for the buffer installs no handlers.
  if (path.size() >= sizeof gFolder) return;
  std::memcpy(gFolder, path.c_str(), path.size() + 1);
  // An empty path leaves gFolder empty, which makes RemoveScratchNow do nothing.
  if (path.empty()) return;
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction now {};
    // A signal that is already ignored or handled keeps its disposition.
    if (::sigaction(signal, nullptr, &now) != 0 || now.sa_handler != SIG_DFL) continue;
    struct sigaction mine {};
    mine.sa_handler = OnSignal;
    sigemptyset(&mine.sa_mask);
    ::sigaction(signal, &mine, nullptr);
  }
}

}  // namespace hop
