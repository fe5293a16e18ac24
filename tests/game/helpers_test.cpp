/*
 * Tests the text helpers FormatTenths and ParseMenuNumber against tables of inputs and expected
 * results.
 */
#include "game/helpers.h"

#include <gtest/gtest.h>

namespace hop {
namespace {

// A zero whole part is left out, so 7 gives ".7" and -5 gives "-.5".
TEST(FormatTenths, PutsThePointBeforeTheLastDigit) {
  const struct {
    int value;
    const char* text;
  } cases[] = {{1234, "123.4"}, {50, "5.0"},     {7, ".7"},      {0, ".0"},
               {-5, "-.5"},     {-123, "-12.3"}, {1185, "118.5"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(FormatTenths(c.value), c.text);
  }
}

// Leading spaces and one sign are accepted; trailing text, a bare sign, a space after the sign or
// a too-large value such as 99999 gives 0.
TEST(ParseMenuNumber, ReadsASignAndDigitsOnly) {
  const struct {
    const char* line;
    int value;
  } cases[] = {{"2", 2},         {"   2", 2},        {"+2", 2},   {"-1", -1}, {"2 ", 0},
               {"", 0},          {"x", 0},           {"2x", 0},   {"+", 0},   {"99999", 0},
               {"32767", 32767}, {"-32768", -32768}, {" - 3", 0}, {"05", 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(ParseMenuNumber(c.line), c.value);
  }
}

}  // namespace
}  // namespace hop
