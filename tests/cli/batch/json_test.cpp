#include "cli/batch/json.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tests/support/json_object.h"

namespace guishudi::cli {
namespace {

TEST(JsonTest, EscapesStringsSoAnyTextSurvives) {
  struct Case {
    std::string_view text;
    std::string_view json;
  };
  const Case cases[] = {
      {"", R"("")"},
      {"手机：13800138000\r\n", R"("手机：13800138000\r\n")"},
      {R"(say "hi" \ bye)", R"("say \"hi\" \\ bye")"},
      {"tab\there", R"("tab\there")"},
      {std::string_view("\0\x01\x1f\x7f", 4), R"("\u0000\u0001\u001f\u007f")"},
      {"\b\f", R"("\u0008\u000c")"},
      {"/ stays", R"("/ stays")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(JsonString(c.text), c.json);
  }
}

// The objects the batch tests expect, made by the tests themselves.
TEST(JsonTest, ObjectKeepsKeyOrderAndWritesNull) {
  EXPECT_EQ(test::JsonObject({{"input", "5"}, {"kind", "result"}, {"caption", std::nullopt}}),
            R"({"input": "5", "kind": "result", "caption": null})");
  EXPECT_EQ(test::JsonObject({}), "{}");
}

}  // namespace
}  // namespace guishudi::cli
