// Text from a replay printed on a terminal: nothing in it can act on the
// terminal, and what is plain text stays as it was.
#include "core/terminal_text.h"

#include <gtest/gtest.h>

#include <string>

namespace hop {
namespace {

TEST(TerminalSafe, ShowsEveryControlAsAnEscapeAndKeepsText) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"Lentävä Lasse 402", "Lentävä Lasse 402"},
      {"\x1b]0;owned\x07\x1b[2J", "\\x1b]0;owned\\x07\\x1b[2J"},        // the title, a cleared screen
      {"fake\rverified", "fake\\x0dverified"},                           // a bare carriage return
      {"a\nb\tc\x7f", "a\\x0ab\\x09c\\x7f"},                             // line end, tab, DEL
      {"\xc2\x9b" "31m", "\\x9b31m"},                                    // C1 CSI as a character
      {"\x9b" "31m\xff", "\\x9b31m\\xff"},                               // and as a lone byte
      {"\xe2\x80\xae" "deifirev", "\\u{202e}deifirev"},                  // right-to-left override
      {"\xe2\x81\xa6x\xe2\x81\xa9\xd8\x9c", "\\u{2066}x\\u{2069}\\u{061c}"},  // isolates, Arabic mark
      {"\xe2\x80", "\\xe2\\x80"},                                        // cut short
      {"\xc0\xaf", "\\xc0\\xaf"},                                        // overlong
      {"\xf0\x9f\x8e\xbf", "\xf0\x9f\x8e\xbf"},                          // beyond the first plane
  };
  for (const auto& c : cases) EXPECT_EQ(TerminalSafe(c.in), c.out) << c.out;
}

}  // namespace
}  // namespace hop
