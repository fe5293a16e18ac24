#include "host/headless/snapshot.h"

#include <cstdio>
#include <fstream>

#include "app/png_file.h"
#include "core/cp437.h"
#include "pc/console/console.h"
#include "pc/render.h"
#include "pc/vga/vga.h"

namespace hop {

namespace {

constexpr char kHex[] = "0123456789abcdef";

void AppendRow(ScreenText& s, const Cell* cells, int columns) {
  std::string bytes;
  for (int c = 0; c < columns; ++c) {
    bytes.push_back(static_cast<char>(cells[c].ch));
    s.attr.push_back(kHex[cells[c].attr >> 4]);
    s.attr.push_back(kHex[cells[c].attr & 15]);
  }
  s.text += Cp437ToUtf8(bytes);  // bytes 0 and 32 show as a blank
  s.text.push_back('\n');
  s.attr.push_back('\n');
}

bool WriteFile(const std::filesystem::path& file, std::string_view content, bool append = false) {
  std::ofstream out(file, std::ios::binary | (append ? std::ios::app : std::ios::trunc));
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  out.flush();
  return static_cast<bool>(out);
}

}  // namespace

ScreenText CurrentScreenText() {
  const TextConsole& con = Console();
  ScreenText s;
  s.graphics = Vga().open || con.graphics;
  if (s.graphics) {
    for (int r = 0; r < kGraphicsTextRows; ++r)
      AppendRow(s, &con.graphicsCells[static_cast<std::size_t>(r * kGraphicsTextColumns)],
                kGraphicsTextColumns);
  } else {
    for (int r = 0; r < kTextRows; ++r)
      AppendRow(s, &con.cells[static_cast<std::size_t>(r * kTextColumns)], kTextColumns);
  }
  return s;
}

std::string FinalTextScreenLines() {
  const TextConsole& con = Console();
  std::string out;
  for (int r = 1; r <= kTextRows; ++r) {
    std::string bytes;
    for (int c = 1; c <= kTextColumns; ++c) {
      const std::uint8_t ch = con.At(c, r).ch;
      bytes.push_back(static_cast<char>(ch == 0 ? ' ' : ch));
    }
    const auto last = bytes.find_last_not_of(' ');
    if (last == std::string::npos) continue;
    bytes.resize(last + 1);
    out += Cp437ToUtf8(bytes);
    out.push_back('\n');
  }
  return out;
}

bool WriteSnapshot(const std::filesystem::path& dir, int number, std::int64_t retrace,
                   std::string_view reason) {
  char stem[16];
  std::snprintf(stem, sizeof stem, "%04d", number);
  const ScreenText s = CurrentScreenText();
  bool ok = WriteFile(dir / (std::string(stem) + ".txt"), s.text);
  ok = WriteFile(dir / (std::string(stem) + ".attr"), s.attr) && ok;
  const RenderedImage image = RenderScreen(/*blinkVisible=*/true, /*cursorVisible=*/false);
  if (image.width > 0 && image.height > 0 &&
      image.rgb.size() == static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3)
    ok = WritePng(dir / (std::string(stem) + ".png"), image.width, image.height, image.rgb.data()) && ok;
  else
    ok = false;
  const std::string line = std::string(stem) + '\t' + (s.graphics ? "graphics" : "text") + '\t' +
                           std::to_string(retrace) + '\t' + std::to_string(ScreenCursorColumn()) + '\t' +
                           std::to_string(ScreenCursorRow()) + '\t' + std::string(reason) + '\n';
  ok = WriteFile(dir / "index.tsv", line, /*append=*/true) && ok;
  return ok;
}

}  // namespace hop
