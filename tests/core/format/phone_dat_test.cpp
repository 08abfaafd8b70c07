// The phone.dat layout read and checked, and made into the converter's
// prefix sources.
#include "core/format/phone_dat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codec/gbk_codec.h"
#include "core/convert/phone_dat_import.h"
#include "core/convert/source_parser.h"
#include "core/convert/source_reader.h"
#include "tests/support/gbk_text.h"
#include "tests/support/phone_dat_builder.h"

namespace guishudi {
namespace {

using test::BuildPhoneDat;
using test::Gbk;
using test::PhoneDatImage;

// A municipality, a city, an empty city, a record of no names, and the
// prefixes of each group of blocks, with type bytes known and unknown.
PhoneDatImage EdgeCases() {
  return BuildPhoneDat("2502",
                       {"北京|北京|100000|010", "福建|福州|350000|0591", "广东||510000|020", "|||",
                        "湖北|神农架林区|442400|0719"},
                       {
                           {1234567, 1, 1},  // below 130: counted, not taken
                           {1300000, 0, 1},  // 北京, 中国移动
                           {1300002, 1, 0},  // 福建福州, type 0
                           {1399999, 2, 9},  // 广东, a type byte past the table
                           {1450000, 1, 5},  // 14x goes to the extension
                           {1500000, 4, 2},  // 15x stays in address.txt
                           {1699999, 3, 7},  // no place, 中国广电
                           {1991234, 1, 3},  // 福建福州, 中国电信
                           {2000000, 0, 1},  // from 200 on: counted, not taken
                       });
}

std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t end = text.find("\r\n");
    lines.emplace_back(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 2);
  }
  return lines;
}

TEST(PhoneDatImportTest, MakesTheConvertersLinesFromEveryKindOfRecord) {
  const PhoneDatImage image = EdgeCases();
  const phone_dat::Reading reading = phone_dat::Read(image.bytes);
  ASSERT_TRUE(reading.fault.ok());
  EXPECT_EQ(reading.version, "2502");
  ASSERT_EQ(reading.entry_count, 9u);
  EXPECT_EQ(reading.record_count, image.record_offsets.size());
  EXPECT_EQ(reading.RecordAt(image.record_offsets[2]).city, "");

  const codec::GbkCodec codec;
  const ImportedSources sources = MakeImportedSources(reading, codec);
  ASSERT_TRUE(sources.fault.ok());
  EXPECT_EQ(sources.outside, 2);
  EXPECT_EQ(sources.block_counts[0], 2);   // 130
  EXPECT_EQ(sources.block_counts[9], 1);   // 139
  EXPECT_EQ(sources.block_counts[15], 1);  // 145
  EXPECT_EQ(sources.block_counts[69], 1);  // 199

  const std::vector<std::string> plain = Lines(sources.prefix_source);
  ASSERT_EQ(plain.size(), 200001u);
  EXPECT_EQ(plain[0], "200000*address.txt");
  EXPECT_EQ(plain[1], Gbk("1300000*010*北京*中国移动"));
  EXPECT_EQ(plain[2], Gbk("1300001*0*未知*未知"));
  EXPECT_EQ(plain[3], Gbk("1300002*0591*福建福州*未知"));
  EXPECT_EQ(plain[100000], Gbk("1399999*020*广东*未知"));
  EXPECT_EQ(plain[100001], Gbk("1500000*0719*湖北神农架林区*中国联通"));

  EXPECT_EQ(Lines(sources.extension_source),
            (std::vector<std::string>{
                "3*address_ext.txt", Gbk("1450000*0591*福建福州*中国联通虚拟运营商"),
                Gbk("1699999*0*未知*中国广电"), Gbk("1991234*0591*福建福州*中国电信")}));

  // The converter takes both as they are.
  PrefixSourceParser prefixes;
  EXPECT_TRUE(ReadSourceText(sources.prefix_source, [&](std::size_t n, std::string_view line) {
                return prefixes.Take(n, line);
              }).fault.ok());
  EXPECT_TRUE(std::move(prefixes).Finish().fault.ok());
  ExtensionSourceParser extension;
  EXPECT_TRUE(ReadSourceText(sources.extension_source, [&](std::size_t n, std::string_view line) {
                return extension.Take(n, line);
              }).fault.ok());
  EXPECT_TRUE(std::move(extension).Finish().fault.ok());
}

TEST(PhoneDatImportTest, NoPrefixOfTheExtensionGivesNoThirdSource) {
  const PhoneDatImage image = BuildPhoneDat("2502", {"北京|北京||"}, {{1300000, 0, 1}});
  const codec::GbkCodec codec;
  const ImportedSources sources = MakeImportedSources(phone_dat::Read(image.bytes), codec);
  ASSERT_TRUE(sources.fault.ok());
  EXPECT_EQ(sources.extension_source, "");
}

TEST(PhoneDatReadTest, RefusesEachKindOfDamageAndSaysWhere) {
  using Kind = phone_dat::Fault::Kind;
  const PhoneDatImage good =
      BuildPhoneDat("2502", {"北京|北京|100000|010", "福建|福州|350000|0591"},
                    {{1300000, 0, 1}, {1300001, 1, 2}});
  const auto with_index = [&](std::uint32_t index) {
    std::string bytes = good.bytes;
    for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<char>((index >> (8 * i)) & 0xFF);
    return bytes;
  };
  const auto with_entry_offset = [&](std::size_t entry, std::uint32_t offset) {
    std::string bytes = good.bytes;
    const std::size_t at = good.index_offset + entry * 9 + 4;
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((offset >> (8 * i)) & 0xFF);
    return bytes;
  };
  struct Case {
    std::string_view name;
    std::string bytes;
    Kind kind;
    std::int64_t entry = -1;
  };
  const Case cases[] = {
      {"shorter than its header", "2502\x08", Kind::kShorterThanHeader},
      {"index offset inside the header", with_index(4), Kind::kIndexOutsideFile},
      {"index offset past the end", with_index(static_cast<std::uint32_t>(good.bytes.size() + 1)),
       Kind::kIndexOutsideFile},
      {"entries not whole", good.bytes + "x", Kind::kIndexNotWhole},
      {"record offset in the index", with_entry_offset(1, good.index_offset),
       Kind::kRecordOffsetOutside, 1},
      {"record offset in the header", with_entry_offset(0, 3), Kind::kRecordOffsetOutside, 0},
      {"record offset inside a record", with_entry_offset(1, good.record_offsets[1] + 1),
       Kind::kRecordOffsetNotStart, 1},
      {"record without three bars",
       BuildPhoneDat("2502", {"北京|北京|100000"}, {{1300000, 0, 1}}).bytes,
       Kind::kRecordTooFewFields},
      {"record not UTF-8", BuildPhoneDat("2502", {"\xb1\xb1\xbe\xa9|||"}, {{1300000, 0, 1}}).bytes,
       Kind::kRecordNotUtf8},
      {"last record not ended",
       [] {
         std::string bytes = "2502";
         test::PutLittle32(bytes, 11);
         return bytes + "a|b";
       }(),
       Kind::kRecordNotEnded},
      {"prefixes falling", BuildPhoneDat("2502", {"|||"}, {{1300001, 0, 1}, {1300000, 0, 1}}).bytes,
       Kind::kPrefixNotRising, 1},
      {"prefix repeated", BuildPhoneDat("2502", {"|||"}, {{1300001, 0, 1}, {1300001, 0, 1}}).bytes,
       Kind::kPrefixNotRising, 1},
      {"larger than 64 MiB", std::string((64 << 20) + 1, '\0'), Kind::kTooLarge},
  };
  ASSERT_TRUE(phone_dat::Read(good.bytes).fault.ok());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const phone_dat::Fault fault = phone_dat::Read(c.bytes).fault;
    EXPECT_EQ(fault.kind, c.kind);
    EXPECT_EQ(fault.entry, c.entry);
  }
}

TEST(PhoneDatImportTest, RefusesNamesTheSourcesCannotCarry) {
  using Kind = ImportFault::Kind;
  struct Case {
    std::string_view name;
    std::string record;
    Kind kind;
  };
  const Case cases[] = {
      {"a character GBK lacks", "福建|福州\xf0\x9f\x98\x80|350000|0591", Kind::kNotInGbk},
      {"a field separator of the sources", "福建|福*州|350000|0591", Kind::kUnusableName},
      {"a line break", "福建|福\r\n州|350000|0591", Kind::kUnusableName},
      {"a place longer than a prefix text holds", "福建|" + std::string(90, 'a') + "||",
       Kind::kPlaceTooLong},
  };
  const codec::GbkCodec codec;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PhoneDatImage image =
        BuildPhoneDat("2502", {"北京|北京||", c.record}, {{1300000, 0, 1}, {1300001, 1, 1}});
    const phone_dat::Reading reading = phone_dat::Read(image.bytes);
    ASSERT_TRUE(reading.fault.ok());
    const ImportedSources sources = MakeImportedSources(reading, codec);
    EXPECT_EQ(sources.fault.kind, c.kind);
    EXPECT_EQ(sources.fault.record_offset, image.record_offsets[1]);
    EXPECT_EQ(sources.fault.prefix, 1300001u);
    EXPECT_EQ(sources.prefix_source, "");
  }
}

TEST(PhoneDatTest, CardTypeBytesAndNamesGoBothWays) {
  for (std::uint8_t type = 1; type <= 8; ++type) {
    ASSERT_TRUE(phone_dat::CardTypeName(type));
    EXPECT_EQ(phone_dat::CardTypeByte(*phone_dat::CardTypeName(type)), type);
  }
  EXPECT_FALSE(phone_dat::CardTypeName(0));
  EXPECT_FALSE(phone_dat::CardTypeName(9));
  EXPECT_EQ(phone_dat::CardTypeByte("移动全球通"), 0);
}

}  // namespace
}  // namespace guishudi
