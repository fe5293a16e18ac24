/*
 * Converts between bytes and standard padded base64. Each group of three bytes becomes four
 * characters of kBase64, and a short last group is filled out with '='. Decoding reverses this and
 * rejects any length, character or padding that encoding could not have produced.
 */
#include "core/base64.h"

#include <cstdint>

namespace hop {

namespace {
constexpr std::string_view kBase64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}  // namespace

std::string Base64(std::string_view bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    // For example "Ma" gives v = 0x4D6100, whose six-bit groups 19, 22 and 4 become "TWE", and one
    // '=' pads it out.
    std::uint32_t v = static_cast<std::uint8_t>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) v |= static_cast<std::uint8_t>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) v |= static_cast<std::uint8_t>(bytes[i + 2]);
    out.push_back(kBase64[v >> 18 & 63]);
    out.push_back(kBase64[v >> 12 & 63]);
    out.push_back(i + 1 < bytes.size() ? kBase64[v >> 6 & 63] : '=');
    out.push_back(i + 2 < bytes.size() ? kBase64[v & 63] : '=');
  }
  return out;
}

std::optional<std::string> FromBase64(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::string out;
  for (std::size_t i = 0; i < text.size(); i += 4) {
    std::uint32_t v = 0;
    int pad = 0;
    for (int k = 0; k < 4; ++k) {
      const char ch = text[i + k];
      std::size_t d = 0;
      // '=' counts only in the last quartet and only at positions 2 and 3, and it shifts in zero
      // bits; any character after padding has begun, such as "ab=c", rejects the text.
      if (ch == '=' && i + 4 == text.size() && k >= 2) {
        ++pad;
      } else if (pad > 0 || (d = kBase64.find(ch)) == std::string_view::npos) {
        return std::nullopt;
      }
      v = v << 6 | static_cast<std::uint32_t>(d);
    }
    out.push_back(static_cast<char>(v >> 16));
    // Padding trims the output: one '=' keeps two bytes of the quartet and two keep one.
    if (pad < 2) out.push_back(static_cast<char>(v >> 8 & 255));
    if (pad < 1) out.push_back(static_cast<char>(v & 255));
  }
  return out;
}

}  // namespace hop
