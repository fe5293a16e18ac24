#pragma once
// Base64 (the standard alphabet, padded with '='): how a replay carries the
// bytes of the save file it started from on one text line.
#include <optional>
#include <string>
#include <string_view>

namespace hop {

std::string Base64(std::string_view bytes);
// The bytes of `text`; none when it is not padded base64 of the standard
// alphabet.
std::optional<std::string> FromBase64(std::string_view text);

}  // namespace hop
