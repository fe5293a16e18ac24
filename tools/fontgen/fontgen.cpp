// Makes the game's code page 437 fonts from Linux console fonts (PSF version
// 1 or 2, gzip-compressed or plain) at build time.
//
//   hoplaus_fontgen OUTPUT.cpp NAME:ROWS:FONT.psf.gz [NAME:ROWS:FONT.psf.gz …]
//
// For each of the 256 code page 437 bytes the glyph is the one whose entry in
// the font's Unicode table holds the byte's code point. ROWS rows are taken
// from the top of each glyph (a 9-row font whose last row only extends the
// line-drawing characters gives the classic 8-row font). A byte without a
// glyph is an error that lists every missing one: the build stops.
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/cp437.h"

namespace {

struct PsfFont {
  int width = 0;
  int height = 0;
  int bytesPerRow = 0;
  std::vector<std::vector<std::uint8_t>> glyphs;
  std::map<char32_t, int> glyphOf;  // code point → glyph, the first glyph that names it
};

std::vector<std::uint8_t> ReadGzipFile(const std::string& path) {
  gzFile f = gzopen(path.c_str(), "rb");
  if (!f) throw std::runtime_error("cannot open " + path);
  std::vector<std::uint8_t> data;
  std::uint8_t buf[65536];
  int n;
  while ((n = gzread(f, buf, sizeof buf)) > 0) data.insert(data.end(), buf, buf + n);
  const bool failed = n < 0;
  gzclose(f);
  if (failed) throw std::runtime_error("cannot read " + path + " (damaged gzip data)");
  return data;
}

std::uint32_t Le32(const std::vector<std::uint8_t>& d, std::size_t at) {
  return d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) | (static_cast<std::uint32_t>(d[at + 3]) << 24);
}

void Need(const std::vector<std::uint8_t>& d, std::size_t end, const std::string& path) {
  if (end > d.size()) throw std::runtime_error(path + ": truncated font file");
}

void Map(PsfFont& font, char32_t c, int glyph) { font.glyphOf.emplace(c, glyph); }

// Version 1: 4-byte header; the table holds 16-bit code points per glyph,
// 0xFFFE starts a combining sequence (skipped), 0xFFFF ends the glyph.
void ParsePsf1(const std::vector<std::uint8_t>& d, const std::string& path, PsfFont& font) {
  Need(d, 4, path);
  const int mode = d[2];
  const int count = (mode & 0x01) ? 512 : 256;
  font.width = 8;
  font.height = d[3];
  font.bytesPerRow = 1;
  std::size_t at = 4;
  Need(d, at + static_cast<std::size_t>(count) * font.height, path);
  for (int g = 0; g < count; ++g, at += font.height)
    font.glyphs.emplace_back(d.begin() + at, d.begin() + at + font.height);
  if (!(mode & 0x06)) return;  // no Unicode table
  for (int g = 0; g < count; ++g) {
    bool sequence = false;
    for (;;) {
      Need(d, at + 2, path);
      const unsigned u = d[at] | (d[at + 1] << 8);
      at += 2;
      if (u == 0xFFFF) break;
      if (u == 0xFFFE)
        sequence = true;
      else if (!sequence)
        Map(font, u, g);
    }
  }
}

// Version 2: 32-byte header; the table holds UTF-8 text per glyph, 0xFE starts
// a combining sequence (skipped), 0xFF ends the glyph.
void ParsePsf2(const std::vector<std::uint8_t>& d, const std::string& path, PsfFont& font) {
  Need(d, 32, path);
  const std::uint32_t headerSize = Le32(d, 8), flags = Le32(d, 12), count = Le32(d, 16),
                      charSize = Le32(d, 20), height = Le32(d, 24), width = Le32(d, 28);
  if (width == 0 || height == 0 || count == 0 || count > 65536 || charSize != height * ((width + 7) / 8))
    throw std::runtime_error(path + ": unexpected glyph size");
  font.width = static_cast<int>(width);
  font.height = static_cast<int>(height);
  font.bytesPerRow = static_cast<int>((width + 7) / 8);
  std::size_t at = headerSize;
  Need(d, at + static_cast<std::size_t>(count) * charSize, path);
  for (std::uint32_t g = 0; g < count; ++g, at += charSize)
    font.glyphs.emplace_back(d.begin() + at, d.begin() + at + charSize);
  if (!(flags & 1)) return;
  for (std::uint32_t g = 0; g < count && at < d.size(); ++g) {
    bool sequence = false;
    while (at < d.size()) {
      const std::uint8_t b = d[at];
      if (b == 0xFF) {
        ++at;
        break;
      }
      if (b == 0xFE) {
        sequence = true;
        ++at;
        continue;
      }
      int len = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : 4;
      Need(d, at + len, path);
      char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
      for (int k = 1; k < len; ++k) c = (c << 6) | (d[at + k] & 0x3F);
      at += static_cast<std::size_t>(len);
      if (!sequence) Map(font, c, static_cast<int>(g));
    }
  }
}

PsfFont ReadPsf(const std::string& path) {
  const std::vector<std::uint8_t> d = ReadGzipFile(path);
  PsfFont font;
  if (d.size() >= 2 && d[0] == 0x36 && d[1] == 0x04) {
    ParsePsf1(d, path, font);
  } else if (d.size() >= 4 && d[0] == 0x72 && d[1] == 0xB5 && d[2] == 0x4A && d[3] == 0x86) {
    ParsePsf2(d, path, font);
  } else {
    throw std::runtime_error(path + ": not a PSF console font");
  }
  if (font.glyphOf.empty()) throw std::runtime_error(path + ": the font has no Unicode table");
  return font;
}

// One output array: NAME[256][ROWS], one byte per row, leftmost pixel in the top bit.
std::string MakeArray(const std::string& name, int rows, const std::string& path) {
  const PsfFont font = ReadPsf(path);
  if (font.width != 8)
    throw std::runtime_error(path + ": glyphs are " + std::to_string(font.width) + " pixels wide, not 8");
  if (font.height < rows)
    throw std::runtime_error(path + ": glyphs are " + std::to_string(font.height) +
                             " rows high, fewer than " + std::to_string(rows));
  std::ostringstream out, missing;
  int missingCount = 0;
  out << "// " << path << ": " << font.glyphs.size() << " glyphs of 8x" << font.height << ", top " << rows
      << " rows\n";
  out << "const std::uint8_t " << name << "[256][" << rows << "] = {\n";
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t c = hop::kCp437ToUnicode[byte];
    const auto it = font.glyphOf.find(c);
    if (it == font.glyphOf.end()) {
      char line[64];
      std::snprintf(line, sizeof line, "  byte 0x%02X (U+%04X)\n", byte, static_cast<unsigned>(c));
      missing << line;
      ++missingCount;
      continue;
    }
    const std::vector<std::uint8_t>& glyph = font.glyphs[static_cast<std::size_t>(it->second)];
    out << "    {";
    for (int r = 0; r < rows; ++r) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", glyph[static_cast<std::size_t>(r)]);
      out << hex << (r + 1 < rows ? ", " : "");
    }
    char comment[32];
    std::snprintf(comment, sizeof comment, "},  // 0x%02X\n", byte);
    out << comment;
  }
  out << "};\n";
  if (missingCount > 0)
    throw std::runtime_error(path + ": no glyph for " + std::to_string(missingCount) +
                             " code page 437 characters:\n" + missing.str());
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUTPUT.cpp NAME:ROWS:FONT.psf.gz ...\n", argv[0]);
    return 2;
  }
  try {
    std::string body =
        "// Made at build time by hoplaus_fontgen from the console fonts named below. Do not edit.\n"
        "#include \"pc/font.h\"\n\nnamespace hop {\n\n";
    for (int i = 2; i < argc; ++i) {
      const std::string spec = argv[i];
      const auto a = spec.find(':');
      const auto b = a == std::string::npos ? a : spec.find(':', a + 1);
      if (b == std::string::npos) throw std::runtime_error("expected NAME:ROWS:FONT, got " + spec);
      const int rows = std::stoi(spec.substr(a + 1, b - a - 1));
      if (rows < 1 || rows > 32) throw std::runtime_error("bad row count in " + spec);
      body += MakeArray(spec.substr(0, a), rows, spec.substr(b + 1)) + "\n";
    }
    body += "}  // namespace hop\n";
    // Written whole to a temporary file and renamed, so a failed run leaves no half file.
    const std::string out = argv[1], tmp = out + ".tmp";
    {
      std::ofstream f(tmp, std::ios::binary);
      f << body;
      if (!f.flush()) throw std::runtime_error("cannot write " + tmp);
    }
    if (std::rename(tmp.c_str(), out.c_str()) != 0) throw std::runtime_error("cannot write " + out);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "hoplaus_fontgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
