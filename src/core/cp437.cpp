/*
 * Builds one compile-time table, kTable, of the code point shown for each of the 256 bytes. Bytes
 * 0 to 31 come from kLow, with byte 0 shown as a space. Printable ASCII maps to itself, 127 maps
 * to U+2302 and 128 to 255 come from detail::kHigh. The exported array, the reverse lookup and
 * both string conversions all read this table.
 */
#include "core/cp437.h"

namespace hop {

namespace {
constexpr char32_t kLow[32] = {0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
                               0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
                               0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
                               0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

constexpr auto MakeTable() {
  std::array<char32_t, 256> t{};
  for (int i = 0; i < 32; ++i) t[i] = kLow[i];
  for (int i = 32; i < 127; ++i) t[i] = static_cast<char32_t>(i);
  t[127] = 0x2302;
  for (int i = 0; i < 128; ++i) t[128 + i] = detail::kHigh[i];
  return t;
}
constexpr auto kTable = MakeTable();

// Writes the code point in one to four UTF-8 bytes, chosen by its range.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}
}  // namespace

// The exported array is spelled out from kTable sixteen entries per R16, so it holds exactly the
// table's values.
const char32_t kCp437ToUnicode[256] = {
#define X(i) kTable[i]
#define R16(b)                                                                                               \
  X(b), X(b + 1), X(b + 2), X(b + 3), X(b + 4), X(b + 5), X(b + 6), X(b + 7), X(b + 8), X(b + 9), X(b + 10), \
      X(b + 11), X(b + 12), X(b + 13), X(b + 14), X(b + 15)
    R16(0),   R16(16),  R16(32),  R16(48),  R16(64),  R16(80),  R16(96), R16(112), R16(128),
    R16(144), R16(160), R16(176), R16(192), R16(208), R16(224), R16(240)
#undef R16
#undef X
};

// Space is answered by the first test, so bytes 0 and 32 are skipped, since both show U+0020;
// other code points are found by a linear search that returns the first matching byte.
std::optional<std::uint8_t> UnicodeToCp437(char32_t c) {
  if (c >= 32 && c < 127) return static_cast<std::uint8_t>(c);
  for (int i = 0; i < 256; ++i)
    if (i != 0 && i != 32 && kTable[i] == c) return static_cast<std::uint8_t>(i);
  return std::nullopt;
}

std::string Cp437ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  // For example byte 0x84 is U+00E4 in kTable and comes out as C3 A4; the reserve is only a lower
  // bound, since glyphs take up to three bytes.
  for (char b : bytes) AppendUtf8(out, kTable[static_cast<unsigned char>(b)]);
  return out;
}

std::optional<std::string> Utf8ToCp437(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto decoded = DecodeUtf8(utf8, i);
    // One malformed sequence anywhere rejects the whole text.
    if (!decoded) return std::nullopt;
    i += decoded->length;
    const auto byte =
        decoded->code < 0x80 ? static_cast<std::uint8_t>(decoded->code) : UnicodeToCp437(decoded->code);
    if (!byte) return std::nullopt;
    out.push_back(static_cast<char>(*byte));
  }
  return out;
}

}  // namespace hop
