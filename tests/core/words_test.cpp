/*
 * Table-driven checks of the word splitting: each case passes a line to SplitWords, or to
 * FirstWord, and compares what comes back with the expected words, or with the first word and the
 * rest.
 */
#include "core/words.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace hop {
namespace {

TEST(Words, SplitsAtAnyBlankAndSkipsRunsOfThem) {
  struct Case {
    std::string_view line;
    std::vector<std::string_view> words;
  };
  const Case cases[] = {
      {"", {}},
      {" \t\r ", {}},
      {"one", {"one"}},
      {"  a\tbb \r\n ccc  ", {"a", "bb", "ccc"}},
      {"hash  screen00.pcx", {"hash", "screen00.pcx"}},
  };
  // The failure message quotes the line, so a failing case made only of blanks still shows which
  // blanks it held.
  for (const Case& c : cases) EXPECT_EQ(SplitWords(c.line), c.words) << "line: \"" << std::string(c.line) << '"';
}

TEST(Words, FirstWordKeepsTheRestAsWritten) {
  struct Case {
    std::string_view line, word, rest;
  };
  const Case cases[] = {
      {"", "", ""},
      {"   ", "", ""},
      {"seed", "seed", ""},
      {"seed   42 ", "seed", "42 "},
      {"\tdata screen01.pcx sha256 ab", "data", "screen01.pcx sha256 ab"},
  };
  for (const Case& c : cases) {
    // The blanks before the first word and the blanks after it are dropped. The rest keeps
    // everything else, so "seed   42 " gives "42 " with its trailing blank.
    const auto [word, rest] = FirstWord(c.line);
    EXPECT_EQ(word, c.word) << "line: \"" << std::string(c.line) << '"';
    EXPECT_EQ(rest, c.rest) << "line: \"" << std::string(c.line) << '"';
  }
}

}  // namespace
}  // namespace hop
