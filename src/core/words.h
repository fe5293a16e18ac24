#pragma once
// Splitting a line of text into its words, as the game's own small text
// formats (replay headers, the digests of shipped files) are written.
#include <string_view>
#include <utility>
#include <vector>

namespace hop {

// The words of `line`, split at blanks (space, tab, CR, vertical tab, form
// feed) and line ends.
std::vector<std::string_view> SplitWords(std::string_view line);

// The first word of `line` and what follows it, blanks before it skipped:
// "seed  42 " gives {"seed", "42 "}.
std::pair<std::string_view, std::string_view> FirstWord(std::string_view line);

}  // namespace hop
