#include "core/query/query.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "core/format/address_format.h"
#include "core/format/gbk_texts.h"
#include "tests/support/gbk_text.h"
#include "tests/support/mobile_result.h"
#include "tests/support/test_database.h"

namespace guishudi {
namespace {

using test::MobileResultHeader;

using test::Gbk;

constexpr int kMobile = 0;
constexpr int kPlace = 1;
constexpr int kPostcode = 2;
constexpr int kAreaCode = 3;

// The region section every query below searches, with the output line each
// record gives (without its number). Records 2 and 5 have an empty city.
struct Record {
  const char* province;
  const char* city;
  std::int32_t postcode;
  std::int16_t area_code;
  const char* line;
};
const Record kRecords[] = {
    /* 0 */ {"福建", "福州", 350000, 591, "福建福州 邮编：350000 区号：0591"},
    /* 1 */ {"福建", "厦门", 361000, 592, "福建厦门 邮编：361000 区号：0592"},
    /* 2 */ {"福建", "", 350000, 598, "福建 邮编：350000 区号：0598"},
    /* 3 */ {"内蒙古", "呼和浩特", 10000, 471, "内蒙古呼和浩特 邮编：010000 区号：0471"},
    /* 4 */ {"北京", "北京", 100000, 10, "北京北京 邮编：100000 区号：010"},
    /* 5 */ {"北京", "", 100001, 10, "北京 邮编：100001 区号：010"},
    /* 6 */ {"福建", "三明", 365000, 598, "福建三明 邮编：365000 区号：0598"},
    /* 7 */ {"浙江", "杭州", 310000, 571, "浙江杭州 邮编：310000 区号：0571"},
    /* 8 */ {"台湾", "台北", 100, -2, "台湾台北 邮编：000100 区号：0-2"},
};

// The prefix texts, by index entry; every other entry of the 200000 is
// "unknown place, unknown type".
struct PrefixEntry {
  std::int32_t entry;
  std::optional<std::string> place_name;  // UTF-8
  std::optional<std::string> card_type;   // UTF-8
};
const PrefixEntry kPrefixes[] = {
    {0, "福建福州", "全球通"},         // 1300000
    {1, std::nullopt, "神州行"},       // 1300001
    {2, std::nullopt, std::nullopt},   // 1300002
    {3, "北京", "动感地带"},           // 1300003
    {4, "浙江内蒙古", "全球通"},       // 内蒙古 comes first in the table
    {5, "呼和浩特", "全球通"},         // no province of the table in it
    {6, "北京", std::nullopt},         // 1300006
    {99999, "浙江杭州", "神州行"},     // 1399999
    {100000, "福建厦门", "全球通"},    // 1500000
    {199999, "台湾台北", "动感地带"},  // 1599999
};

std::vector<test::Region> Regions() {
  std::vector<test::Region> regions;
  for (const Record& r : kRecords) {
    regions.push_back({Gbk(r.province), Gbk(r.city), r.postcode, r.area_code});
  }
  return regions;
}

std::string CompleteDatabase() {
  std::vector<test::Prefix> prefixes(format::kCompletePrefixCount);
  for (const PrefixEntry& p : kPrefixes) {
    if (p.place_name) prefixes[p.entry].place_name = Gbk(*p.place_name);
    if (p.card_type) prefixes[p.entry].card_type = Gbk(*p.card_type);
  }
  return test::BuildDatabase(prefixes, Regions());
}

// The expected result text of a region scan that matches the given records,
// in UTF-8: numbered lines, or the no-match text.
std::string Lines(std::initializer_list<int> records) {
  if (records.size() == 0) return "找不到符合的数据！";
  std::string text;
  int n = 0;
  for (const int r : records) text += std::to_string(++n) + "：" + kRecords[r].line + "\r\n";
  return text;
}

::testing::AssertionResult IsResult(const QueryOutcome& outcome, const std::string& utf8) {
  if (outcome.kind == QueryOutcome::Kind::kNotice) {
    return ::testing::AssertionFailure() << "a notice: " << test::Readable(outcome.notice.text);
  }
  if (outcome.kind != QueryOutcome::Kind::kResult) {
    return ::testing::AssertionFailure() << "nothing";
  }
  return test::SameGbk(outcome.text, Gbk(utf8));
}

::testing::AssertionResult IsNotice(const QueryOutcome& outcome, std::string_view text,
                                    std::string_view caption, NoticeIcon icon) {
  if (outcome.kind != QueryOutcome::Kind::kNotice) {
    return ::testing::AssertionFailure()
           << (outcome.kind == QueryOutcome::Kind::kNothing ? "nothing" : "a result: ")
           << test::Readable(outcome.text);
  }
  if (auto same = test::SameGbk(outcome.notice.text, text); !same) return same << " (text)";
  if (auto same = test::SameGbk(outcome.notice.caption, caption); !same) {
    return same << " (caption)";
  }
  if (outcome.notice.icon != icon) {
    return ::testing::AssertionFailure() << "icon " << static_cast<int>(outcome.notice.icon);
  }
  return ::testing::AssertionSuccess();
}

struct QueryCase {
  std::string name;
  int mode;
  std::string input;  // UTF-8
  bool strict;
  std::string expected;  // UTF-8
};

class QueryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::WriteFile(dir_.File("address.dat"), CompleteDatabase());
    db_ = DataFile::Open(dir_.File("address.dat"));
    ASSERT_TRUE(db_.Usable());
  }

  void ExpectResults(const std::vector<QueryCase>& cases) {
    for (const QueryCase& c : cases) {
      SCOPED_TRACE(c.name);
      EXPECT_TRUE(
          IsResult(RunQuery(db_, QueryModeOfIndex(c.mode), Gbk(c.input), c.strict), c.expected));
    }
  }

  test::TempDir dir_;
  DataFile db_;
};

TEST_F(QueryTest, InputThatCannotBeSearchedGivesANotice) {
  const Notice empty{std::string(gbk::kEmptyInputText), std::string(gbk::kEmptyInputCaption),
                     NoticeIcon::kInformation};
  const Notice too_short{std::string(gbk::kTooShortMobileText), "", NoticeIcon::kNone};
  const Notice bad{std::string(gbk::kBadMobileText), std::string(gbk::kBadMobileCaption),
                   NoticeIcon::kWarning};
  struct Case {
    std::string_view name;
    int mode;
    std::string input;  // GBK
    const Notice& notice;
  };
  const Case cases[] = {
      {"empty, mobile", kMobile, "", empty},
      {"empty, place name", kPlace, "", empty},
      {"spaces only, place name", kPlace, "    ", empty},
      {"blanks only, postcode", kPostcode, " \t\r\n", empty},
      {"spaces only, area code", kAreaCode, "  ", empty},
      {"empty, other mode", 7, "", empty},
      {"six digits", kMobile, "130000", too_short},
      {"six digits inside spaces", kMobile, "   130000   ", too_short},
      {"three Chinese characters", kMobile, Gbk("福建省"), too_short},
      {"prefix 14", kMobile, "1400000", bad},
      {"last prefix of 14", kMobile, "1499999", bad},
      {"prefix 16", kMobile, "1600000", bad},
      {"prefix 16 of a long number", kMobile, "16012345678", bad},
      {"below 13", kMobile, "1299999", bad},
      {"13, a letter, four digits", kMobile, "13a0000", bad},
      {"four Chinese characters", kMobile, Gbk("福建福州"), bad},
      {"sign in front", kMobile, "+1300000", bad},
      {"space inside the first seven", kMobile, "130 0000", bad},
      {"hexadecimal outside the blocks", kMobile, "$13D61F", bad},
      {"other mode takes the mobile checks", -1, "1400000", bad},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(IsNotice(RunQuery(db_, QueryModeOfIndex(c.mode), c.input, true), c.notice.text,
                         c.notice.caption, c.notice.icon));
  }
}

TEST_F(QueryTest, MobileLookupOutputIsByteExact) {
  // The whole text once, written out in full.
  const QueryOutcome outcome = RunQuery(db_, QueryModeOfIndex(kMobile), " 13000001234 ", true);
  ASSERT_EQ(outcome.kind, QueryOutcome::Kind::kResult);
  EXPECT_TRUE(test::SameGbk(outcome.text, Gbk("手机：13000001234\r\n"
                                              "地名：福建福州\r\n"
                                              "类型：全球通\r\n"
                                              "\r\n"
                                              "1：福建福州 邮编：350000 区号：0591\r\n"
                                              "2：福建 邮编：350000 区号：0598\r\n")));
}

TEST_F(QueryTest, MobileLookupReadsThePrefixThroughTheIndex) {
  const std::string long_number = "1300000" + std::string(100, '9');
  ExpectResults({
      {"first prefix", kMobile, "1300000", true,
       MobileResultHeader("1300000", "福建福州", "全球通") + Lines({0, 2})},
      {"last prefix of 13", kMobile, "1399999", true,
       MobileResultHeader("1399999", "浙江杭州", "神州行") + Lines({7})},
      {"first prefix of 15", kMobile, "1500000", true,
       MobileResultHeader("1500000", "福建厦门", "全球通") + Lines({1, 2})},
      {"last prefix of 15", kMobile, "15999991234", true,
       MobileResultHeader("15999991234", "台湾台北", "动感地带") + Lines({8})},
      {"hexadecimal form of 1300000", kMobile, "$13D620", true,
       MobileResultHeader("$13D620", "福建福州", "全球通") + Lines({0, 2})},
      {"eleven digits with spaces around", kMobile, "  13000001234\t", true,
       MobileResultHeader("13000001234", "福建福州", "全球通") + Lines({0, 2})},
      {"input cut to 99 bytes", kMobile, long_number, true,
       MobileResultHeader(long_number.substr(0, 99), "福建福州", "全球通") + Lines({0, 2})},
      {"known place, unknown type", kMobile, "1300006", true,
       MobileResultHeader("1300006", "北京", "未知") + Lines({5})},
      // An unknown place name searches with two empty queries: strict finds
      // only records with both names empty, not strict nothing, since an
      // empty name never matches a loose query on its own.
      {"unknown place, known type, strict", kMobile, "1300001", true,
       MobileResultHeader("1300001", "未知", "神州行") + Lines({})},
      {"unknown place, known type, not strict", kMobile, "1300001", false,
       MobileResultHeader("1300001", "未知", "神州行") + Lines({})},
      {"unknown place and type", kMobile, "1300002", false,
       MobileResultHeader("1300002", "未知", "未知") + Lines({})},
      {"prefix that was never filled", kMobile, "1388888", false,
       MobileResultHeader("1388888", "未知", "未知") + Lines({})},
  });
}

TEST_F(QueryTest, MobileLookupSplitsThePlaceNameWithTheProvinceTable) {
  ExpectResults({
      // 福建福州: province 福建, city 福州.
      {"province and city, strict", kMobile, "1300000", true,
       MobileResultHeader("1300000", "福建福州", "全球通") + Lines({0, 2})},
      {"province and city, not strict", kMobile, "1300000", false,
       MobileResultHeader("1300000", "福建福州", "全球通") + Lines({0, 1, 2, 6})},
      // 北京: province 北京, empty city.
      {"province only, strict", kMobile, "1300003", true,
       MobileResultHeader("1300003", "北京", "动感地带") + Lines({5})},
      {"province only, not strict", kMobile, "1300003", false,
       MobileResultHeader("1300003", "北京", "动感地带") + Lines({4, 5})},
      // 浙江内蒙古: 内蒙古 is the first table entry found, six bytes long, so
      // the province query is the first six bytes, 浙江内, and the city 蒙古.
      {"first entry found not at the start, strict", kMobile, "1300004", true,
       MobileResultHeader("1300004", "浙江内蒙古", "全球通") + Lines({})},
      {"first entry found not at the start, not strict", kMobile, "1300004", false,
       MobileResultHeader("1300004", "浙江内蒙古", "全球通") + Lines({7})},
      // 呼和浩特: no table entry, so both queries are the whole name.
      {"no table entry, strict", kMobile, "1300005", true,
       MobileResultHeader("1300005", "呼和浩特", "全球通") + Lines({})},
      {"no table entry, not strict", kMobile, "1300005", false,
       MobileResultHeader("1300005", "呼和浩特", "全球通") + Lines({3})},
  });
}

TEST_F(QueryTest, ModesOtherThanOneToThreeAreTheMobileLookup) {
  const std::string expected = MobileResultHeader("1300003", "北京", "动感地带") + Lines({5});
  for (const int mode : {0, 4, 7, -1, INT_MAX, INT_MIN}) {
    SCOPED_TRACE(mode);
    EXPECT_TRUE(IsResult(RunQuery(db_, QueryModeOfIndex(mode), "1300003", true), expected));
  }
}

TEST_F(QueryTest, PlaceNameSearch) {
  ExpectResults({
      {"province and city, strict", kPlace, "福建 福州", true, Lines({0, 2})},
      {"province and city, not strict", kPlace, "福建 福州", false, Lines({0, 1, 2, 6})},
      {"several spaces between the words", kPlace, "福建    福州", true, Lines({0, 2})},
      {"spaces around the input", kPlace, "  福建 福州  ", true, Lines({0, 2})},
      {"city followed by 市", kPlace, "福建 福州市", true, Lines({0, 2})},
      // A record with an empty city matches a strict query whenever its
      // province does, and a loose one only through its province.
      {"strict, empty city of the province", kPlace, "北京 海淀", true, Lines({5})},
      {"strict, both records of the province", kPlace, "北京 北京", true, Lines({4, 5})},
      // One word is never strict, whatever the check box says.
      {"one word, strict ticked", kPlace, "福州", true, Lines({0})},
      {"one word, not strict", kPlace, "福州", false, Lines({0})},
      {"one word ending in 市", kPlace, "福州市", true, Lines({0})},
      {"one word, a province", kPlace, "北京", true, Lines({4, 5})},
      {"one word, an unknown place", kPlace, "昆山", true, Lines({})},
      // Record names are looked for in the query, not the reverse.
      {"first character of a city", kPlace, "福", true, Lines({})},
      {"no province found, strict", kPlace, "上海 浦东", true, Lines({})},
      // Input is cut to 99 bytes: the city 福州 at bytes 100 to 103 is lost.
      {"input cut to 99 bytes", kPlace, "福建 " + std::string(94, 'a') + "福州", true, Lines({2})},
  });
}

TEST_F(QueryTest, PostcodeSearch) {
  ExpectResults({
      {"six-digit postcode", kPostcode, "350000", true, Lines({0, 2})},
      {"spaces in front", kPostcode, "  350000", true, Lines({0, 2})},
      {"trailing space reads as 0", kPostcode, "350000 ", true, Lines({})},
      {"leading zero kept in the output", kPostcode, "010000", true, Lines({3})},
      {"same without the leading zero", kPostcode, "10000", true, Lines({3})},
      {"short postcode printed with zeros", kPostcode, "100", true, Lines({8})},
      {"hexadecimal", kPostcode, "$55730", true, Lines({0, 2})},
      {"not a number", kPostcode, "abc", true, Lines({})},
      {"not a number, place name", kPostcode, "福建", true, Lines({})},
  });
}

TEST_F(QueryTest, AreaCodeSearch) {
  ExpectResults({
      // Match numbers count matches: records 2 and 6 are lines 1 and 2.
      {"with its leading zero", kAreaCode, "0598", true, Lines({2, 6})},
      {"without its leading zero", kAreaCode, "598", true, Lines({2, 6})},
      {"two-digit area code", kAreaCode, "010", true, Lines({4, 5})},
      {"trailing space reads as 0", kAreaCode, "0598 ", true, Lines({})},
      {"negative area code", kAreaCode, "-2", true, Lines({8})},
      {"negative area code in hexadecimal", kAreaCode, "$FFFFFFFE", true, Lines({8})},
      // Area codes compare as signed 16-bit values: 65534 and -65538 share
      // their low 16 bits with -2 and still find nothing.
      {"above 32767", kAreaCode, "65534", true, Lines({})},
      {"below -32768", kAreaCode, "-65538", true, Lines({})},
      {"16-bit pattern in hexadecimal", kAreaCode, "$FFFE", true, Lines({})},
  });
}

TEST_F(QueryTest, NoMatchTextHasNoLineBreak) {
  const QueryOutcome outcome = RunQuery(db_, QueryModeOfIndex(kPlace), Gbk("上海 浦东"), true);
  ASSERT_EQ(outcome.kind, QueryOutcome::Kind::kResult);
  EXPECT_TRUE(test::SameGbk(outcome.text, gbk::kNoMatch));
}

TEST(QueryWithoutDatabaseTest, GivesNothingEvenForEmptyInput) {
  const test::TempDir dir;
  const DataFile never_opened;
  const DataFile failed = DataFile::Open(dir.File("missing.dat"));
  test::WriteFile(dir.File("address.dat"), CompleteDatabase());
  DataFile closed = DataFile::Open(dir.File("address.dat"));
  ASSERT_TRUE(closed.Usable());
  closed.Close();
  for (const DataFile* db : {&never_opened, &failed, static_cast<const DataFile*>(&closed)}) {
    for (const int mode : {kMobile, kPlace, kPostcode, kAreaCode}) {
      for (const std::string_view input : {"", "  ", "1300000", "350000"}) {
        SCOPED_TRACE(testing::Message() << "mode " << mode << " input \"" << input << "\"");
        EXPECT_EQ(RunQuery(*db, QueryModeOfIndex(mode), input, true).kind,
                  QueryOutcome::Kind::kNothing);
      }
    }
  }
}

// Databases whose structure contradicts itself or its length: each is a
// valid image with one field damaged, and each gives the damaged notice in
// place of a result, never a read outside the file.
TEST(DamagedDatabaseTest, GivesTheDamagedNotice) {
  const std::string valid =
      test::BuildDatabase({{Gbk("福建福州"), Gbk("全球通")}, {Gbk("北京"), std::nullopt}},
                          {{Gbk("福建"), Gbk("福州"), 350000, 591}, {Gbk("北京"), "", 100000, 10}});
  const auto region_offset = static_cast<std::size_t>(test::Peek32(valid, 4));
  const std::int32_t size = static_cast<std::int32_t>(valid.size());
  constexpr std::size_t kEntry0 = 8;   // start of prefix text 0
  constexpr std::size_t kEntry1 = 12;  // its end, and the start of text 1
  const std::int32_t text0_start = test::Peek32(valid, kEntry0);

  struct Case {
    std::string_view name;
    std::function<void(std::string&)> damage;
    int mode;
    std::string input;  // GBK
  };
  const Case cases[] = {
      // The region section, reached by every mode.
      {"R beyond the file", [&](std::string& d) { test::Patch32(d, 4, size); }, kPlace,
       Gbk("福建")},
      {"R far beyond the file", [&](std::string& d) { test::Patch32(d, 4, INT32_MAX); }, kPostcode,
       "350000"},
      {"R negative", [&](std::string& d) { test::Patch32(d, 4, -4); }, kAreaCode, "591"},
      {"R leaves no room for M", [&](std::string& d) { test::Patch32(d, 4, size - 2); }, kPlace,
       Gbk("福建")},
      {"M one more than the records", [&](std::string& d) { test::Patch32(d, region_offset, 3); },
       kPlace, Gbk("福建")},
      {"M negative", [&](std::string& d) { test::Patch32(d, region_offset, -1); }, kPostcode,
       "350000"},
      {"M at its largest", [&](std::string& d) { test::Patch32(d, region_offset, INT32_MAX); },
       kAreaCode, "591"},
      // The file holds every record its count claims, but no converter
      // writes that many: the count is damage, and no query pays for it.
      {"M above the maximum, records and all",
       [&](std::string& d) {
         d.resize(region_offset + 4 + (format::kMaxRegionCount + 1) * format::kRegionRecordSize);
         test::Patch32(d, region_offset, format::kMaxRegionCount + 1);
       },
       kPlace, Gbk("福建")},
      {"records cut short", [](std::string& d) { d.pop_back(); }, kPlace, Gbk("福建")},
      {"region section damaged under a good prefix",
       [&](std::string& d) { test::Patch32(d, region_offset, 3); }, kMobile, "1300000"},
      // The prefix index, reached by the mobile lookup.
      {"text start beyond the file", [&](std::string& d) { test::Patch32(d, kEntry0, size + 10); },
       kMobile, "1300000"},
      {"text end beyond the file", [&](std::string& d) { test::Patch32(d, kEntry1, size + 1); },
       kMobile, "1300000"},
      {"text end before its start",
       [&](std::string& d) { test::Patch32(d, kEntry1, text0_start - 1); }, kMobile, "1300000"},
      {"text start negative", [&](std::string& d) { test::Patch32(d, kEntry0, -1); }, kMobile,
       "1300000"},
      {"N larger than the index in the file", [&](std::string& d) { test::Patch32(d, 0, 200000); },
       kMobile, "1399999"},
      {"N negative", [&](std::string& d) { test::Patch32(d, 0, -1); }, kMobile, "1300000"},
      // Files too short to hold their own header.
      {"three bytes, mobile", [](std::string& d) { d.resize(3); }, kMobile, "1300000"},
      {"seven bytes, place name", [](std::string& d) { d.resize(7); }, kPlace, Gbk("福建")},
      {"empty file, mobile", [](std::string& d) { d.clear(); }, kMobile, "1300000"},
      {"empty file, area code", [](std::string& d) { d.clear(); }, kAreaCode, "591"},
  };

  const test::TempDir dir;
  int files = 0;
  const auto run = [&](const std::string& image, int mode, const std::string& input) {
    const std::string path = dir.File("address" + std::to_string(files++) + ".dat");
    test::WriteFile(path, image);
    const DataFile db = DataFile::Open(path);
    EXPECT_TRUE(db.Usable());
    return RunQuery(db, QueryModeOfIndex(mode), input, true);
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same query on the undamaged file gives a result, so the notice
    // below comes from the damage alone.
    ASSERT_EQ(run(valid, c.mode, c.input).kind, QueryOutcome::Kind::kResult);
    std::string damaged = valid;
    c.damage(damaged);
    EXPECT_TRUE(IsNotice(run(damaged, c.mode, c.input), gbk::kDamagedDatabaseText,
                         gbk::kErrorCaption, NoticeIcon::kWarning));
  }
}

}  // namespace
}  // namespace guishudi
