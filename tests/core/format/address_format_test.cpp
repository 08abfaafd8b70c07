#include "core/format/address_format.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <optional>
#include <string>

#include "core/convert/address_encoder.h"
#include "core/query/region_search.h"
#include "tests/support/gbk_text.h"
#include "tests/support/region_records.h"
#include "tests/support/test_database.h"

namespace guishudi {
namespace {

using namespace std::string_literals;
using test::Gbk;

TEST(AddressFormatTest, PrefixMapsToItsIndexEntry) {
  struct Case {
    std::int32_t prefix;
    std::optional<std::int32_t> entry;
  };
  const Case cases[] = {
      {1300000, 0},
      {1300001, 1},
      {1399999, 99999},
      {1500000, 100000},
      {1599999, 199999},
      {1299999, std::nullopt},
      {1400000, std::nullopt},
      {1499999, std::nullopt},
      {1600000, std::nullopt},
      {0, std::nullopt},
      {-1300000, std::nullopt},
      {INT32_MAX, std::nullopt},
      {INT32_MIN, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefix);
    EXPECT_EQ(format::PrefixEntry(c.prefix), c.entry);
  }
}

// Every entry of the index belongs to exactly one prefix and back, and a
// table of further blocks is walked the same way.
TEST(AddressFormatTest, EntriesAndPrefixesMapBothWays) {
  for (std::int32_t entry = 0; entry < format::kCompletePrefixCount; ++entry) {
    const std::optional<std::int32_t> prefix = format::EntryPrefix(entry);
    ASSERT_TRUE(prefix) << entry;
    ASSERT_EQ(format::PrefixEntry(*prefix), entry) << *prefix;
  }
  EXPECT_EQ(format::EntryPrefix(-1), std::nullopt);
  EXPECT_EQ(format::EntryPrefix(format::kCompletePrefixCount), std::nullopt);

  constexpr std::array<format::MobileBlock, 2> kFurther = {
      {{1400000, 1500000, 0}, {1600000, 2000000, 100000}}};
  static_assert(format::BlocksFollowEachOther(kFurther));
  EXPECT_EQ(format::EntryCount(kFurther), 500000);
  EXPECT_EQ(format::EntryInBlocks(kFurther, 1499999), 99999);
  EXPECT_EQ(format::EntryInBlocks(kFurther, 1600000), 100000);
  EXPECT_EQ(format::EntryInBlocks(kFurther, 1300000), std::nullopt);
  EXPECT_EQ(format::PrefixInBlocks(kFurther, 499999), 1999999);
}

// The four stored forms of a prefix text, written and read back through the
// zero-filled reading area.
TEST(AddressFormatTest, PrefixTextEncodingsRoundTrip) {
  struct Case {
    std::string_view name;
    std::optional<std::string> place_name;
    std::optional<std::string> card_type;
    std::string bytes;
  };
  const Case cases[] = {
      {"known, known", Gbk("福建福州"), Gbk("全球通"), Gbk("福建福州") + '\0' + Gbk("全球通")},
      {"known, unknown", Gbk("北京"), std::nullopt, Gbk("北京") + "\0\0"s},
      {"unknown, known", std::nullopt, Gbk("神州行"), "\0\0"s + Gbk("神州行")},
      {"unknown, unknown", std::nullopt, std::nullopt, "\0\0\0"s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string written;
    format::AppendPrefixText(written, c.place_name, c.card_type);
    EXPECT_TRUE(test::SameGbk(written, c.bytes));

    std::array<char, format::kPrefixReadAreaSize> area{};
    c.bytes.copy(area.data(), c.bytes.size());
    const format::PrefixText read =
        format::DecodePrefixText(std::string_view(area.data(), area.size()));
    EXPECT_EQ(read.place_name, c.place_name);
    EXPECT_EQ(read.card_type, c.card_type);
  }
}

// The reading rule alone, on texts the writer does not make.
TEST(AddressFormatTest, PrefixTextReadingRule) {
  struct Case {
    std::string_view name;
    std::string area;  // followed by zero bytes up to the area's size
    std::optional<std::string> place_name;
    std::optional<std::string> card_type;
  };
  const Case cases[] = {
      // A leading zero byte always means "unknown name, type at the third
      // byte": an empty known name is indistinguishable from it.
      {"leading zero skips two bytes", "\0GSM"s, std::nullopt, "SM"},
      {"type ends at the first zero byte", "A\0B\0C"s, "A", "B"},
      {"empty area", "", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::array<char, format::kPrefixReadAreaSize> area{};
    c.area.copy(area.data(), c.area.size());
    const format::PrefixText read =
        format::DecodePrefixText(std::string_view(area.data(), area.size()));
    EXPECT_EQ(read.place_name, c.place_name);
    EXPECT_EQ(read.card_type, c.card_type);
  }
  // Without a terminating zero inside the bounds nothing is read past them.
  const format::PrefixText unterminated = format::DecodePrefixText("ABC");
  EXPECT_EQ(unterminated.place_name, "ABC");
  EXPECT_EQ(unterminated.card_type, std::nullopt);
}

TEST(AddressFormatTest, RegionRecordRoundTrip) {
  struct Case {
    std::string_view name;
    std::string province;
    std::string city;
    std::int32_t postcode;
    std::int16_t area_code;
  };
  const Case cases[] = {
      {"province and city", Gbk("福建"), Gbk("福州"), 350000, 591},
      {"empty city", Gbk("北京"), "", 100000, 10},
      {"postcode that lost its leading zero", Gbk("内蒙古"), Gbk("呼和浩特"), 10000, 471},
      {"area code 0598 stored as 598", Gbk("福建"), Gbk("三明"), 365000, 598},
      {"negative area code", "A", "B", -1, -2},
      {"area code limits", "A", "B", INT32_MAX, INT16_MIN},
      {"names filling 23 bytes", std::string(20, 'p'), "ccc", 1, INT16_MAX},
      {"both names empty", "", "", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::array<char, format::kRegionRecordSize> bytes;
    bytes.fill('\x55');
    format::EncodeRegionRecord(bytes.data(), c.province, c.city, c.postcode, c.area_code);

    // Names back to back with their zero bytes, zero fill, zero gaps.
    std::string names = c.province + '\0' + c.city + '\0';
    names.resize(format::kNameAreaSize, '\0');
    EXPECT_TRUE(test::SameGbk(std::string_view(bytes.data(), format::kNameAreaSize), names));
    EXPECT_EQ(std::string(bytes.data() + 25, 3), "\0\0\0"s);
    EXPECT_EQ(std::string(bytes.data() + 34, 2), "\0\0"s);
    EXPECT_EQ(test::Peek32(std::string(bytes.data(), bytes.size()), 28), c.postcode);

    const format::RegionRecord read = format::DecodeRegionRecord(bytes.data());
    EXPECT_EQ(read.province, c.province);
    EXPECT_EQ(read.city, c.city);
    EXPECT_EQ(read.postcode, c.postcode);
    EXPECT_EQ(read.area_code, c.area_code);
  }
}

TEST(AddressFormatTest, RegionRecordWithNamesThatHoldNoData) {
  // Views with no data pointer at all, as a caller may pass for an empty name.
  std::array<char, format::kRegionRecordSize> bytes;
  bytes.fill('\x55');
  format::EncodeRegionRecord(bytes.data(), std::string_view(), std::string_view(), 1, 2);
  const format::RegionRecord read = format::DecodeRegionRecord(bytes.data());
  EXPECT_EQ(read.province, "");
  EXPECT_EQ(read.city, "");
  EXPECT_EQ(read.postcode, 1);
  EXPECT_EQ(read.area_code, 2);
}

TEST(AddressFormatTest, RegionRecordFieldsAreLittleEndianAndGapsIgnored) {
  // 福建, empty city, postcode 10000 (0x2710), area code 598 (0x0256); the
  // gaps hold garbage that the reader must not look at.
  std::string bytes = Gbk("福建") + "\0\0"s;
  bytes.resize(25, '\0');
  bytes += "\xff\xff\xff";
  bytes += "\x10\x27\x00\x00"s;
  bytes += "\x56\x02"s;
  bytes += "\xff\xff";
  ASSERT_EQ(bytes.size(), format::kRegionRecordSize);

  const format::RegionRecord read = format::DecodeRegionRecord(bytes.data());
  EXPECT_EQ(read.province, Gbk("福建"));
  EXPECT_EQ(read.city, "");
  EXPECT_EQ(read.postcode, 10000);
  EXPECT_EQ(read.area_code, 598);

  bytes[32] = '\xfe';  // 0xFFFE: a signed 16-bit -2, not 65534
  bytes[33] = '\xff';
  EXPECT_EQ(format::DecodeRegionRecord(bytes.data()).area_code, -2);
}

TEST(AddressFormatTest, RegionRecordNamesStayInsideTheNameArea) {
  // A damaged name area with no zero byte at all: the names end where the
  // area ends instead of running into the postcode.
  std::string bytes(format::kRegionRecordSize, '\0');
  for (std::size_t i = 0; i < format::kNameAreaSize; ++i) bytes[i] = 'p';
  test::Patch32(bytes, 28, 0x41414141);
  EXPECT_EQ(format::DecodeRegionRecord(bytes.data()).province, std::string(25, 'p'));
  EXPECT_EQ(format::DecodeRegionRecord(bytes.data()).city, "");

  // A province that fills the area up to its zero byte leaves no city.
  bytes[24] = '\0';
  EXPECT_EQ(format::DecodeRegionRecord(bytes.data()).province, std::string(24, 'p'));
  EXPECT_EQ(format::DecodeRegionRecord(bytes.data()).city, "");
}

TEST(AddressFormatTest, RegionLineFormat) {
  struct Case {
    std::string_view name;
    int n;
    std::string province;
    std::string city;
    std::int32_t postcode;
    std::int16_t area_code;
    std::string expected;  // UTF-8
  };
  const Case cases[] = {
      {"whole line", 1, "福建", "福州", 350000, 591, "1：福建福州 邮编：350000 区号：0591\r\n"},
      {"the last line a file may have", 100000, "内蒙古", "锡林郭勒盟", 26000, 479,
       "100000：内蒙古锡林郭勒盟 邮编：026000 区号：0479\r\n"},
      {"empty city, two-digit area code", 12, "北京", "", 100000, 10,
       "12：北京 邮编：100000 区号：010\r\n"},
      {"postcode 010000 keeps its zero", 3, "内蒙古", "呼和浩特", 10000, 471,
       "3：内蒙古呼和浩特 邮编：010000 区号：0471\r\n"},
      {"postcode 0", 1, "A", "", 0, 1, "1：A 邮编：000000 区号：01\r\n"},
      {"postcode 99999", 1, "A", "", 99999, 1, "1：A 邮编：099999 区号：01\r\n"},
      {"postcode 5", 1, "A", "", 5, 1, "1：A 邮编：000005 区号：01\r\n"},
      {"seven-digit postcode", 1, "A", "", 1234567, 1, "1：A 邮编：1234567 区号：01\r\n"},
      {"negative postcode", 1, "A", "", -1, 1, "1：A 邮编：-1 区号：01\r\n"},
      {"smallest postcode", 1, "A", "", INT32_MIN, 1, "1：A 邮编：-2147483648 区号：01\r\n"},
      {"area code 0", 1, "A", "", 100000, 0, "1：A 邮编：100000 区号：00\r\n"},
      {"negative area code", 1, "A", "", 100000, -2, "1：A 邮编：100000 区号：0-2\r\n"},
      {"smallest area code", 1, "A", "", 100000, INT16_MIN, "1：A 邮编：100000 区号：0-32768\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    format::RegionRecord record{Gbk(c.province), Gbk(c.city), c.postcode, c.area_code};
    std::string out = "kept";
    AppendRegionLine(out, c.n, test::ViewOf(record));
    EXPECT_TRUE(test::SameGbk(out, "kept" + Gbk(c.expected)));
    // A search makes room for its lines by this count before it writes them.
    EXPECT_EQ(RegionLineSize(c.n, test::ViewOf(record)), out.size() - 4);
  }
}

}  // namespace
}  // namespace guishudi
