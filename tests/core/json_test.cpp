// The trace's flat JSON objects, read one field at a time.
#include "core/json.h"

#include <gtest/gtest.h>

namespace hop {
namespace {

TEST(JsonField, ReadsFieldsAsTheTraceWritesThem) {
  const std::string json =
      R"({"event":"jump","name":"A \"q\", \\ b","marks":[180,175],"total":null,"record":true,"distance":-3})";
  EXPECT_EQ(JsonField(json, "event"), "jump");
  EXPECT_EQ(JsonField(json, "name"), "A \"q\", \\ b");
  EXPECT_EQ(JsonField(json, "marks"), "[180,175]");
  EXPECT_EQ(JsonField(json, "total"), "null");
  EXPECT_EQ(JsonField(json, "record"), "true");
  EXPECT_EQ(JsonField(json, "distance"), "-3");
  EXPECT_FALSE(JsonField(json, "frames"));
  EXPECT_FALSE(JsonField("{\"a\":\"open", "a"));
  // Escapes are decoded; a malformed one is a malformed object, not a crash.
  EXPECT_EQ(JsonField(R"({"a":"tab\tA\u0041"})", "a"), "tab\tAA");
  EXPECT_FALSE(JsonField(R"({"a":"\uZZZZ"})", "a"));
}

}  // namespace
}  // namespace hop
