/*
 * Points the process's stderr descriptor at /dev/null while the object lives and puts the saved
 * descriptor back when it is destroyed, unless HOPLAUS_DEBUG is exactly "1".
 */
#include "host/sdl/quiet_stderr.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace hop {

bool Debugging() {
  const char* debug = std::getenv("HOPLAUS_DEBUG");
  return debug && std::string_view(debug) == "1";
}

QuietStderr::QuietStderr() {
  if (Debugging()) return;
  // Text already buffered goes out to the real stderr before the swap, not into /dev/null.
  std::fflush(stderr);
  saved_ = ::dup(STDERR_FILENO);
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
  if (null >= 0) ::close(null);
}

QuietStderr::~QuietStderr() {
  if (saved_ < 0) return;
  std::fflush(stderr);
  ::dup2(saved_, STDERR_FILENO);
  ::close(saved_);
}

}  // namespace hop
