#pragma once
// Reading the flat JSON objects the trace writes (core/trace.h), one field
// at a time: enough for a replay's claims and the --verify report, not a
// JSON parser.
#include <optional>
#include <string>
#include <string_view>

namespace hop {

// The value of `key` in a flat JSON object as written by the trace (a
// number, true, false, null, a string or an array, as its text; a string
// decoded); none when absent or when the object is malformed before it.
std::optional<std::string> JsonField(std::string_view json, std::string_view key);

}  // namespace hop
