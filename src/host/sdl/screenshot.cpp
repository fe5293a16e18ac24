/*
 * Saves a screenshot as a PNG file. It chooses the folder from the environment, builds a name from
 * the local time, creates the file exclusively, enlarges the picture by whole dots with
 * EnlargeWhole and passes it to WritePng. One stderr line reports where the file went or that it
 * failed.
 */
#include "host/sdl/screenshot.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <system_error>

#include "app/png_file.h"
#include "core/files.h"

namespace hop {

RenderedImage EnlargeWhole(const RenderedImage& picture, int factor) {
  RenderedImage out;
  out.width = picture.width * factor;
  out.height = picture.height * factor;
  out.rgb.resize(static_cast<std::size_t>(out.width) * out.height * 3);
  std::uint8_t* p = out.rgb.data();
  for (int y = 0; y < out.height; ++y) {
    // Each output row reads source row y/factor: with factor 3, output rows 0–2 all read source
    // row 0, and likewise across for dots.
    const std::uint8_t* row = picture.rgb.data() + static_cast<std::size_t>(y / factor) * picture.width * 3;
    for (int x = 0; x < out.width; ++x, p += 3) {
      const std::uint8_t* dot = row + static_cast<std::size_t>(x / factor) * 3;
      p[0] = dot[0];
      p[1] = dot[1];
      p[2] = dot[2];
    }
  }
  return out;
}

std::filesystem::path ScreenshotFolder(const std::filesystem::path& gameFolder) {
  // Only an absolute path is taken; an unset or relative one falls back to the game folder.
  if (const char* pictures = std::getenv("XDG_PICTURES_DIR"); pictures && pictures[0] == '/') return pictures;
  return gameFolder;
}

std::optional<std::filesystem::path> SaveScreenshot(const RenderedImage& picture, int factor,
                                                     const std::filesystem::path& folder) {
  // A picture with no width, or a factor below 1, writes nothing.
  if (picture.width <= 0 || factor < 1) return std::nullopt;
  char stamp[32];
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(stamp, sizeof stamp, "hoplaus-%Y%m%d-%H%M%S", &local);
  std::error_code ec;
  // The error is ignored here; a folder that cannot be made shows up as the open error below.
  std::filesystem::create_directories(folder, ec);
  // A new file under the first free name: never over another file, and
  // never through a link someone left at the name.
  std::filesystem::path file;
  int fd = -1;
  // Tries up to 999 names; O_EXCL with O_NOFOLLOW refuses any existing file or link, and any error
  // other than EEXIST stops the search.
  for (int n = 1; fd < 0 && n < 1000; ++n) {
    file = folder / (std::string(stamp) + (n > 1 ? "-" + std::to_string(n) : std::string()) + ".png");
    fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) break;
  }
  // errno is saved now, before the later calls can change it.
  const int openError = fd < 0 ? errno : 0;
  std::FILE* fp = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
  if (fd >= 0 && !fp) ::close(fd);
  const RenderedImage large = EnlargeWhole(picture, factor);
  if (!fp || !WritePng(fp, large.width, large.height, large.rgb.data())) {
    std::fprintf(stderr, "hoplaus: cannot write the screenshot %s%s%s\n", file.c_str(), openError ? ": " : "",
                 openError ? std::generic_category().message(openError).c_str() : "");
    // The half-written file is removed, and only when this call created it.
    if (fd >= 0) ::unlink(file.c_str());
    return std::nullopt;
  }
  std::fprintf(stderr, "hoplaus: screenshot %s\n", file.c_str());
  return file;
}

}  // namespace hop
