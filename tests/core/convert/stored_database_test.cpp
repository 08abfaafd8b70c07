// A database read whole for the exports: its stored texts found again, and
// every offset that points where it may not refused as damage.
#include "core/convert/stored_database.h"

#include <gtest/gtest.h>

#include <string>

#include "core/format/address_format.h"
#include "tests/support/test_database.h"

namespace guishudi {
namespace {

using test::Prefix;
using test::Region;

std::string Image() {
  return test::BuildExtendedDatabase({Prefix{"AB", "T"}, Prefix{}, Prefix{std::nullopt, "U"}},
                                     {Region{"P", "C", 350000, 591}},
                                     {{1861234, Prefix{"XY", std::nullopt}}});
}

TEST(StoredDatabaseTest, FindsEveryStoredTextAgain) {
  const StoredDatabase db = ParseStoredDatabase(Image());
  ASSERT_TRUE(db.status.ok());
  EXPECT_EQ(db.prefix_count, 3);
  EXPECT_EQ(db.TextOf(1300000), std::string_view("AB\0T", 4));
  EXPECT_EQ(db.TextOf(1300001), std::string_view("\0\0\0", 3));
  EXPECT_EQ(db.TextOf(1300002), std::string_view("\0\0U", 3));
  EXPECT_EQ(db.TextOf(1300003), "");  // past N
  EXPECT_EQ(db.TextOf(1861234), std::string_view("XY\0\0", 4));
  EXPECT_EQ(db.TextOf(1861235), "");  // not listed
  EXPECT_EQ(db.region_count, 1);
  EXPECT_EQ(db.RegionRecords().size(), format::kRegionRecordSize);
}

TEST(StoredDatabaseTest, RefusesOffsetsThatPointWhereTheyMayNot) {
  const std::string good = Image();
  const std::int32_t region_offset = test::Peek32(good, 4);
  const std::size_t extension = static_cast<std::size_t>(region_offset) + 4 + 36;
  struct Case {
    std::string_view name;
    std::size_t at;
    std::int32_t value;
  };
  const Case cases[] = {
      {"negative N", 0, -1},
      {"N above every prefix", 0, 200001},
      {"R past the end", 4, static_cast<std::int32_t>(good.size())},
      {"an index entry falling", 12, 0},
      {"M above the most regions", static_cast<std::size_t>(region_offset), 100001},
      {"a page past the end", extension + 12 + 4 * 361, static_cast<std::int32_t>(good.size())},
      {"a page inside the header", extension + 12 + 4 * 361, static_cast<std::int32_t>(extension)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string image = good;
    test::Patch32(image, c.at, c.value);
    EXPECT_EQ(ParseStoredDatabase(image).status, FileError::kDamaged);
  }
  EXPECT_EQ(ParseStoredDatabase(good.substr(0, good.size() - 1)).status, FileError::kDamaged);
}

TEST(StoredDatabaseTest, StoredTextsGiveBackTheFieldsThatStoreThem) {
  struct Case {
    std::string_view name;
    std::string_view text;
    std::optional<std::string_view> place;
    std::optional<std::string_view> type;
  };
  using std::nullopt;
  const Case cases[] = {
      {"both known", std::string_view("AB\0T", 4), "AB", "T"},
      {"unknown type", std::string_view("AB\0\0", 4), "AB", nullopt},
      {"empty type", std::string_view("AB\0", 3), "AB", ""},
      {"unknown place", std::string_view("\0\0T", 3), nullopt, "T"},
      {"both unknown", std::string_view("\0\0\0", 3), nullopt, nullopt},
      {"unknown place, empty type", std::string_view("\0\0", 2), nullopt, ""},
      // An empty name of an older converter: read as the query reads it.
      {"one zero byte before the type", std::string_view("\0UV", 3), nullopt, "V"},
      {"nothing at all", "", nullopt, nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SourceFields fields = FieldsOfStoredText(c.text);
    EXPECT_EQ(fields.place, c.place);
    EXPECT_EQ(fields.type, c.type);
  }
}

}  // namespace
}  // namespace guishudi
