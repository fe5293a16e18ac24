/*
 * SplitWords takes FirstWord of what remains until no word is left. FirstWord hands back the rest
 * with its leading blanks already skipped, so "a  b" gives "a", then "b", and an empty or
 * all-blank line gives no words.
 */
#include "core/words.h"

namespace hop {

namespace {
constexpr std::string_view kBlanks = " \t\r\n\v\f";
}  // namespace

std::vector<std::string_view> SplitWords(std::string_view line) {
  std::vector<std::string_view> words;
  for (std::string_view rest = line; !rest.empty();) {
    auto [word, after] = FirstWord(rest);
    if (word.empty()) break;
    words.push_back(word);
    rest = after;
  }
  return words;
}

std::pair<std::string_view, std::string_view> FirstWord(std::string_view line) {
  const std::size_t start = line.find_first_not_of(kBlanks);
  if (start == std::string_view::npos) return {};
  line.remove_prefix(start);
  const std::size_t end = line.find_first_of(kBlanks);
  if (end == std::string_view::npos) return {line, {}};
  std::string_view rest = line.substr(end);
  const std::size_t next = rest.find_first_not_of(kBlanks);
  // Blanks that run to the end leave an empty rest, which ends SplitWords' loop.
  rest.remove_prefix(next == std::string_view::npos ? rest.size() : next);
  return {line.substr(0, end), rest};
}

}  // namespace hop
