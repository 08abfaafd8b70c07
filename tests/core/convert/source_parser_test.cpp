#include "core/convert/source_parser.h"

#include <gtest/gtest.h>

#include "core/convert/address_encoder.h"
#include "core/convert/source_lines.h"
#include "core/convert/source_reader.h"
#include "core/format/address_format.h"
#include "tests/support/gbk_text.h"

namespace guishudi {
namespace {

using namespace std::string_literals;
using test::Gbk;

// A source's bytes as the converter reads them: cut into lines, checked
// for their encoding, parsed.
template <typename Parser>
auto ParseText(const std::string& text) {
  Parser parser;
  const SourceReading reading = ReadSourceText(
      text, [&](std::size_t number, std::string_view line) { return parser.Take(number, line); });
  return std::move(parser).Finish(reading);
}

PrefixSource ParsePrefixText(const std::string& text) {
  return ParseText<PrefixSourceParser>(text);
}

RegionSource ParseRegionText(const std::string& text) {
  return ParseText<RegionSourceParser>(text);
}

TEST(ParsePrefixSource, StoresEachLineAsItsPrefixText) {
  struct Case {
    std::string_view name;
    std::string line;         // GBK
    std::string stored_text;  // GBK
  };
  const std::string z(1, '\0');
  const Case cases[] = {
      {"known name and type", Gbk("1300000*0591*福建福州*全球通"),
       Gbk("福建福州") + z + Gbk("全球通")},
      {"both unknown: three zero bytes", Gbk("1300000*0591*未知*未知"), z + z + z},
      {"unknown name: two zero bytes, then the type", Gbk("1300000*0591*未知*神州行"),
       z + z + Gbk("神州行")},
      {"unknown type: the name and two zero bytes", Gbk("1300000*0591*福建福州*未知"),
       Gbk("福建福州") + z + z},
      {"unknown followed by a space is an ordinary name", Gbk("1300000*0591*未知 *全球通"),
       Gbk("未知 ") + z + Gbk("全球通")},
      {"unknown twice over is an ordinary type", Gbk("1300000*0591*福州*未知未知"),
       Gbk("福州") + z + Gbk("未知未知")},
      {"the type is everything after the third star", Gbk("1300000*0591*福州*卡*类*型"),
       Gbk("福州") + z + Gbk("卡*类*型")},
      // A name of length zero would be one zero byte before the type, which
      // reads back as an unknown name with the type cut by one byte.
      {"empty name: unknown, the type whole", Gbk("1300000*0591**全球通"), z + z + Gbk("全球通")},
      {"empty name, unknown type", Gbk("1300000*0591**未知"), z + z + z},
      {"empty type", Gbk("1300000*0591*福州*"), Gbk("福州") + z},
      {"only the whole line is trimmed", Gbk(" \t1300000*0591* 福州 *神州行 \t "),
       Gbk(" 福州 ") + z + Gbk("神州行")},
      {"a line of exactly ten bytes counts", "1300000***", z + z},
      {"the prefix as a hexadecimal integer", "$13D620*0591*c*defg", "c" + z + "defg"},
      {"99 stored bytes fit", "1300000*2*" + std::string(49, 'n') + "*" + std::string(49, 't'),
       std::string(49, 'n') + z + std::string(49, 't')},
      {"99 stored bytes fit with an unknown name",
       "1300000*2*" + Gbk("未知") + "*" + std::string(97, 't'), z + z + std::string(97, 't')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PrefixSource source = ParsePrefixText("1*\r\n" + c.line + "\r\n");
    ASSERT_TRUE(source.fault.ok());
    EXPECT_EQ(source.texts, c.stored_text);
    EXPECT_EQ(source.ends,
              std::vector<std::uint32_t>{static_cast<std::uint32_t>(c.stored_text.size())});
  }
}

TEST(ParsePrefixSource, ShortLinesTakeNoEntry) {
  const PrefixSource source = ParsePrefixText(
      "2*header\r\n"
      "short\r\n"
      "\r\n"
      "a*b*c*def\r\n"      // nine bytes, though it has every field
      "   a*b*c*d   \r\n"  // nine bytes once trimmed
      "1300000*x*first*one\n"
      "\r"
      "1300001*x*second*two");
  ASSERT_TRUE(source.fault.ok());
  EXPECT_EQ(source.texts,
            "first\0one"
            "second\0two"s);
  EXPECT_EQ(source.ends, (std::vector<std::uint32_t>{9, 19}));
}

// The k-th counted line is index entry k, so its prefix runs through the
// 130 block and on into the 150 block, never the 140 one.
TEST(ParsePrefixSource, ThePrefixesRunThroughBothBlocks) {
  std::string text = "100001*\n";
  for (int i = 0; i < 100000; ++i) text += std::to_string(1300000 + i) + "*0*a*b\n";
  for (const auto& [prefix, fault] : {std::pair{"1500000", SourceFault::Kind::kNone},
                                      {"1400000", SourceFault::Kind::kWrongPrefix}}) {
    SCOPED_TRACE(prefix);
    const PrefixSource source = ParsePrefixText(text + prefix + "*0*a*b\n");
    EXPECT_EQ(source.fault.kind, fault);
    if (fault == SourceFault::Kind::kNone) {
      EXPECT_EQ(source.ends.size(), 100001u);
    } else {
      EXPECT_EQ(source.fault.line, 100002u);
      EXPECT_EQ(source.fault.found, prefix);
      EXPECT_EQ(source.fault.expected_prefix, 1500000);
    }
  }
}

TEST(ParseRegionSource, EncodesEachLineAsARecord) {
  struct Case {
    std::string_view name;
    std::string line;  // GBK
    std::string province;
    std::string city;
    std::int32_t postcode;
    std::int16_t area_code;
  };
  const Case cases[] = {
      {"area code written with its 0", Gbk("福建*福州*350000*0591"), Gbk("福建"), Gbk("福州"),
       350000, 591},
      {"empty city", Gbk("福建**350000*0598"), Gbk("福建"), "", 350000, 598},
      {"empty province", Gbk("*福州*350000*0591"), "", Gbk("福州"), 350000, 591},
      {"010 gives 10", Gbk("北京*北京*100000*010"), Gbk("北京"), Gbk("北京"), 100000, 10},
      {"a space before the postcode is read", Gbk("福建*漳州* 363000*0596"), Gbk("福建"),
       Gbk("漳州"), 363000, 596},
      {"leading zero of a postcode is lost", Gbk("北京*北京*010000*010"), Gbk("北京"), Gbk("北京"),
       10000, 10},
      {"the smallest postcode and area code", "p*c*0*1", "p", "c", 0, 1},
      {"the largest postcode and area code", "p*c*999999*9999", "p", "c", 999999, 9999},
      {"hexadecimal area code", "p*c*1*0x10", "p", "c", 1, 16},
      {"a line of exactly six bytes counts", "a**0*1", "a", "", 0, 1},
      {"23 bytes of names fit", "ab*" + std::string(21, 'c') + "*1*2", "ab", std::string(21, 'c'),
       1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RegionSource source = ParseRegionText("1*\r\n" + c.line + "\r\n");
    ASSERT_TRUE(source.fault.ok());
    ASSERT_EQ(source.count, 1);
    ASSERT_EQ(source.records.size(), format::kRegionRecordSize);
    const format::RegionRecord record = format::DecodeRegionRecord(source.records.data());
    EXPECT_EQ(record.province, c.province);
    EXPECT_EQ(record.city, c.city);
    EXPECT_EQ(record.postcode, c.postcode);
    EXPECT_EQ(record.area_code, c.area_code);
    // Nothing but the names, the postcode and the area code: zero gaps.
    std::string expected(format::kRegionRecordSize, '\0');
    format::EncodeRegionRecord(expected.data(), c.province, c.city, c.postcode, c.area_code);
    EXPECT_EQ(source.records, expected);
  }
}

TEST(ParseRegionSource, ShortLinesAreLeftOut) {
  const RegionSource source = ParseRegionText("2*\n\nabcde\n  a*b*c  \np*c*1*2\nq*d*3*4\n");
  ASSERT_TRUE(source.fault.ok());
  ASSERT_EQ(source.count, 2);
  EXPECT_EQ(format::DecodeRegionRecord(source.records.data()).province, "p");
  EXPECT_EQ(format::DecodeRegionRecord(source.records.data() + 36).province, "q");
}

struct FaultCase {
  std::string_view name;
  std::string text;
  SourceFault::Kind kind;
  std::size_t line;
  std::int32_t header_count = 0;
  std::size_t counted_lines = 0;
};

void ExpectFault(const SourceFault& fault, const FaultCase& c) {
  EXPECT_EQ(fault.kind, c.kind);
  EXPECT_EQ(fault.line, c.line);
  EXPECT_EQ(fault.header_count, c.header_count);
  EXPECT_EQ(fault.counted_lines, c.counted_lines);
}

TEST(ParsePrefixSource, FindsTheFirstFaultAndItsLine) {
  using Kind = SourceFault::Kind;
  const std::string good = "1300000*x*name*type\r\n";
  const std::string good2 = "1300001*x*name*type\r\n";
  const FaultCase cases[] = {
      {"no line at all", "", Kind::kEmpty, 0},
      {"nothing before a zero byte", "\0"s + "1*\r\n" + good, Kind::kEmpty, 0},
      {"header without a star", "1\r\n" + good, Kind::kHeaderWithoutStar, 1},
      {"header count that is no integer", "1000 *\r\n" + good, Kind::kHeaderCountNotInteger, 1},
      {"header count of 0", "0*\r\n", Kind::kCountOutOfRange, 1},
      {"negative header count", "-1*\r\n" + good, Kind::kCountOutOfRange, 1, -1},
      {"header count above 200000", "200001*\r\n" + good, Kind::kCountOutOfRange, 1, 200001},
      {"more lines than the header says", "1*\r\n" + good + good2, Kind::kCountMismatch, 1, 1, 2},
      {"fewer lines than the header says", "3*\r\n" + good + good2, Kind::kCountMismatch, 1, 3, 2},
      {"the first line not the first prefix", "1*\r\n1390000*x*name*type\r\n", Kind::kWrongPrefix,
       2},
      {"a line left out", "2*\r\n" + good + "1300002*x*name*type\r\n", Kind::kWrongPrefix, 3},
      {"two lines swapped", "2*\r\n" + good2 + good, Kind::kWrongPrefix, 2},
      {"a line given twice", "2*\r\n" + good + good, Kind::kWrongPrefix, 3},
      {"a prefix followed by a space", "1*\r\n1300000 *x*name*type\r\n", Kind::kWrongPrefix, 2},
      {"a skipped short line takes no prefix", "2*\r\n" + good + "short\r\n" + good,
       Kind::kWrongPrefix, 4},
      {"bytes that are neither GBK nor UTF-8", "1*\r\n1300000*x*\xff*type\r\n", Kind::kBadEncoding,
       2},
      {"a bad byte on a line that would be skipped", "1*\r\n\x80\xff\r\n" + good,
       Kind::kBadEncoding, 2},
      {"a zero byte cuts the count short", "2*\r\n" + good + "\0"s + good, Kind::kCountMismatch, 1,
       2, 1},
      {"a counted line with two stars, after LF CR",
       "2*\n1300000*x*name*type\n\r1300001*x*nametype\r\n", Kind::kTooFewSeparators, 4},
      {"a counted line without a star", "2*\n" + good + "1300001 name type\n",
       Kind::kTooFewSeparators, 3},
      {"a prefix text of 100 bytes",
       "2*\r\n" + good + "1300001*2*" + std::string(50, 'n') + "*" + std::string(49, 't') + "\r\n",
       Kind::kPrefixTextTooLong, 3},
      {"a line fault comes before a count mismatch", "5*\r\n" + good + "1300001*x*nametype\r\n",
       Kind::kTooFewSeparators, 3},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectFault(ParsePrefixText(c.text).fault, c);
  }
}

TEST(ParseRegionSource, FindsTheFirstFaultAndItsLine) {
  using Kind = SourceFault::Kind;
  const std::string good = "p*c*350000*0591\r\n";
  const FaultCase cases[] = {
      {"no line at all", "", Kind::kEmpty, 0},
      {"header without a star", "1\r\n" + good, Kind::kHeaderWithoutStar, 1},
      {"header count that is no integer", "2147483648*\r\n" + good, Kind::kHeaderCountNotInteger,
       1},
      {"header count above 100000", "100001*\r\n" + good, Kind::kRegionCountOutOfRange, 1, 100001},
      {"a postcode that is no integer", "1*\r\np*c*abc*0591\r\n", Kind::kBadPostcode, 2},
      {"an empty postcode", "1*\r\np*c**0591\r\n", Kind::kBadPostcode, 2},
      {"a postcode below 0", "1*\r\np*c*-1*0591\r\n", Kind::kBadPostcode, 2},
      {"a postcode above 999999", "1*\r\np*c*1000000*0591\r\n", Kind::kBadPostcode, 2},
      {"a space after the postcode", "1*\r\np*c*364000 *0597\r\n", Kind::kBadPostcode, 2},
      {"an area code that is no integer", "1*\r\np*c*350000*O591\r\n", Kind::kBadAreaCode, 2},
      {"an empty area code", "1*\r\np*c*350000*\r\n", Kind::kBadAreaCode, 2},
      {"a star in the area code", "1*\r\np*c*350000*05*99\r\n", Kind::kBadAreaCode, 2},
      {"an area code of 0", "1*\r\np*c*350000*0\r\n", Kind::kBadAreaCode, 2},
      {"an area code above 9999", "1*\r\np*c*350000*10000\r\n", Kind::kBadAreaCode, 2},
      {"an area code that would wrap in 16 bits", "1*\r\np*c*350000*65537\r\n", Kind::kBadAreaCode,
       2},
      {"a negative area code", "1*\r\np*c*350000*-5\r\n", Kind::kBadAreaCode, 2},
      {"header count of 0", "0*\r\n", Kind::kCountNotPositive, 1},
      {"negative header count", "-2*\r\n" + good, Kind::kCountNotPositive, 1, -2},
      {"more lines than the header says", "1*\r\n" + good + good, Kind::kCountMismatch, 1, 1, 2},
      {"fewer lines than the header says", "3*\r\n" + good, Kind::kCountMismatch, 1, 3, 1},
      {"a counted line with two stars", "2*\r\n" + good + "\r\np*c*350000\r\n",
       Kind::kTooFewSeparators, 4},
      {"province and city of 24 bytes",
       "2*\r\n" + good + "abc*" + std::string(21, 'c') + "*1*2\r\n", Kind::kNamesTooLong, 3},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectFault(ParseRegionText(c.text).fault, c);
  }
}

}  // namespace
}  // namespace guishudi
