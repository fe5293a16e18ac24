/*
 * Writes one numbered snapshot of the emulated screen: its text and attribute bytes, a PNG
 * rendering, and a tab-separated line appended to index.tsv. Each write is placed before "&& ok",
 * so every file is tried even after an earlier failure, and the result is false if any failed.
 */
#include "host/headless/snapshot.h"

#include <cstdio>
#include <fstream>

#include "app/png_file.h"
#include "pc/console/console.h"
#include "pc/console/screen_text.h"
#include "pc/render.h"

namespace hop {

namespace {

bool WriteFile(const std::filesystem::path& file, std::string_view content, bool append = false) {
  std::ofstream out(file, std::ios::binary | (append ? std::ios::app : std::ios::trunc));
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  out.flush();
  return static_cast<bool>(out);
}

}  // namespace

bool WriteSnapshot(const std::filesystem::path& dir, int number, std::int64_t retrace,
                   std::string_view reason) {
  char stem[16];
  // Four digits with leading zeros, so snapshot 7 is 0007 and names sort in order; past 9999 the
  // name grows longer.
  std::snprintf(stem, sizeof stem, "%04d", number);
  const ScreenText s = CurrentScreenText();
  bool ok = WriteFile(dir / (std::string(stem) + ".txt"), s.text);
  ok = WriteFile(dir / (std::string(stem) + ".attr"), s.attr) && ok;
  const RenderedImage image = RenderScreen(/*blinkVisible=*/true, /*cursorVisible=*/false);
  // The PNG is written only when the image has a size and three bytes per pixel; otherwise it is
  // skipped and counted as a failure.
  if (image.width > 0 && image.height > 0 &&
      image.rgb.size() == static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3)
    ok = WritePng(dir / (std::string(stem) + ".png"), image.width, image.height, image.rgb.data()) && ok;
  else
    ok = false;
  const std::string line = std::string(stem) + '\t' + (s.graphics ? "graphics" : "text") + '\t' +
                           std::to_string(retrace) + '\t' + std::to_string(ScreenCursorColumn()) + '\t' +
                           std::to_string(ScreenCursorRow()) + '\t' + std::string(reason) + '\n';
  // Appending keeps earlier snapshots' lines; the host removes index.tsv when it starts.
  ok = WriteFile(dir / "index.tsv", line, /*append=*/true) && ok;
  return ok;
}

}  // namespace hop
