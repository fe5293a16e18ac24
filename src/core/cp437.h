#pragma once
// Code page 437: the game's texts are these bytes. Source files are UTF-8, so
// the game's own strings are written as "Lepsämä"_cp, converted at compile time.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hop {

// The Unicode code point shown for each byte (0 as a blank, 1 … 31 and 127
// as the PC's glyphs).
extern const char32_t kCp437ToUnicode[256];

// The byte for a code point, if code page 437 has one.
std::optional<std::uint8_t> UnicodeToCp437(char32_t c);

// Bytes to UTF-8 (for traces, snapshots and the terminal).
std::string Cp437ToUtf8(std::string_view bytes);

// UTF-8 text to bytes; nothing when the text is not valid UTF-8 or holds a
// character code page 437 has no byte for.
std::optional<std::string> Utf8ToCp437(std::string_view utf8);

// One UTF-8 character of s at byte i: its code point and its length in
// bytes; nothing when the bytes there are not well-formed UTF-8.
struct Utf8Char {
  char32_t code;
  std::size_t length;
};
constexpr std::optional<Utf8Char> DecodeUtf8(std::string_view s, std::size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) return Utf8Char{b, 1};
  char32_t c = 0;
  std::size_t length = 0;
  if ((b & 0xE0) == 0xC0) {
    c = b & 0x1F;
    length = 2;
  } else if ((b & 0xF0) == 0xE0) {
    c = b & 0x0F;
    length = 3;
  } else if ((b & 0xF8) == 0xF0) {
    c = b & 0x07;
    length = 4;
  } else {
    return std::nullopt;
  }
  if (i + length > s.size()) return std::nullopt;
  for (std::size_t k = 1; k < length; ++k) {
    const auto cb = static_cast<unsigned char>(s[i + k]);
    if ((cb & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (cb & 0x3F);
  }
  // Overlong forms, surrogates and code points past Unicode are not UTF-8.
  constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  return Utf8Char{c, length};
}

namespace detail {
constexpr char32_t kHigh[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

constexpr int ToCp437(char32_t c) {
  if (c < 0x80) return static_cast<int>(c);
  for (int i = 0; i < 128; ++i)
    if (kHigh[i] == c) return 128 + i;
  return -1;
}

template <std::size_t N>
struct Utf8Literal {
  char chars[N]{};
  constexpr Utf8Literal(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) chars[i] = s[i];
  }
  // Decodes the UTF-8 text; returns the number of code page 437 bytes
  // (compile error when a character has none).
  constexpr std::size_t Convert(char* out) const {
    const std::string_view text(chars, N - 1);
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size();) {
      const auto decoded = DecodeUtf8(text, i);
      if (!decoded) throw "the text is not UTF-8";
      const char32_t c = decoded->code;
      i += decoded->length;
      int v = ToCp437(c);
      if (v < 0) throw "character without a code page 437 byte";
      if (out) out[n] = static_cast<char>(v);
      ++n;
    }
    return n;
  }
};

template <Utf8Literal S>
struct Cp437Storage {
  static constexpr std::size_t kSize = S.Convert(nullptr);
  static constexpr std::array<char, kSize + 1> kBytes = [] {
    std::array<char, kSize + 1> a{};
    S.Convert(a.data());
    return a;
  }();
};
}  // namespace detail

// "Mäki"_cp: the code page 437 bytes of a UTF-8 literal, made at compile time.
template <detail::Utf8Literal S>
constexpr std::string_view operator""_cp() {
  using St = detail::Cp437Storage<S>;
  return std::string_view(St::kBytes.data(), St::kSize);
}

}  // namespace hop
