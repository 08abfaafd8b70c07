// The data builder on places of the test's own: how area-code descriptions
// become region records, what each line of the sources holds, and the cut
// kept as the sample.
#include "tools/source_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/file/file_names.h"
#include "tests/support/gbk_text.h"
#include "tests/support/test_database.h"
#include "tools/newer_places.h"
#include "tools/region_table.h"

namespace guishudi::tools {
namespace {

// Descriptions as the geocoder writes them, with its shared codes, its
// county names, its misspelt 株州, a code merged into a neighbour's (0410,
// 024 since 2011), a city under its name before 2010, which the postcode
// table does not hold (襄樊, 襄阳 since), and one it cannot place in a
// province.
const std::map<int, std::string> kFixedLine = {
    {10, "北京市"},        {24, "辽宁省沈阳市、铁岭市、抚顺市"},
    {410, "辽宁省铁岭市"}, {433, "吉林省延边朝鲜族自治州、珲春市"},
    {558, "安徽省阜阳市"}, {591, "福建省福州市"},
    {710, "湖北省襄樊市"}, {731, "湖南省长沙市、湘潭市、株州市"},
    {999, "某地"},
};

const std::map<int, std::string> kMobile = {
    {1300000, "北京市"},       {1380000, "辽宁省铁岭市"}, {1395910, "福建省福州市"},
    {1500000, "湖南省株洲市"}, {1510000, "湖北省汉川市"}, {1540000, "北京市"},
    {1520000, "湖北省襄樊市"}, {1861234, "北京市"},       {1440000, "福建省福州市"},
};

std::string Lookup(const std::map<int, std::string>& table, int key) {
  const auto it = table.find(key);
  return it == table.end() ? std::string() : it->second;
}

PlaceSource FakeSource() {
  return {[](int prefix) { return Lookup(kMobile, prefix); },
          [](int code) { return Lookup(kFixedLine, code); }};
}

// The data line of prefix, without its CR LF, as UTF-8.
std::string PrefixLine(const std::string& gbk_text, int prefix) {
  const std::string start = "\r\n" + std::to_string(prefix) + "*";
  const std::size_t at = gbk_text.find(start);
  if (at == std::string::npos) return {};
  const std::size_t end = gbk_text.find("\r\n", at + 2);
  return test::Utf8(gbk_text.substr(at + 2, end - at - 2));
}

TEST(RegionTable, RecordsFromDescriptions) {
  const RegionTable table = BuildRegionTable([](int code) { return Lookup(kFixedLine, code); });

  struct Expected {
    std::string_view province, city;
    int postcode, area_code;
    bool own_code;
  };
  const Expected expected[] = {
      {"北京", "", 100000, 10, true},
      {"辽宁", "沈阳", 110000, 24, true},
      {"辽宁", "铁岭", 112000, 24, false},
      {"辽宁", "抚顺", 113000, 24, false},
      {"辽宁", "铁岭", 112000, 410, true},
      {"吉林", "延边", 133000, 433, true},
      {"安徽", "阜阳", 236000, 558, true},
      {"安徽", "亳州", 236800, 558, true},  // dials through 阜阳's code
      {"福建", "福州", 350000, 591, true},
      {"湖南", "长沙", 410000, 731, true},
      {"湖南", "湘潭", 411100, 731, false},
      {"湖南", "株洲", 412000, 731, false},
  };
  ASSERT_EQ(table.records.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    const RegionEntry& r = table.records[i];
    EXPECT_EQ(r.province, expected[i].province);
    EXPECT_EQ(r.city, expected[i].city);
    EXPECT_EQ(r.postcode, expected[i].postcode);
    EXPECT_EQ(r.area_code, expected[i].area_code);
    EXPECT_EQ(r.own_code, expected[i].own_code);
  }

  // 襄樊 is not in the table under that name, 珲春 is a county-level city.
  ASSERT_EQ(table.left_out.size(), 2u);
  EXPECT_EQ(table.left_out[0].province + table.left_out[0].name, "吉林珲春市");
  EXPECT_EQ(table.left_out[0].area_code, 433);
  EXPECT_EQ(table.left_out[1].province + table.left_out[1].name, "湖北襄樊市");
  EXPECT_EQ(table.unreadable, std::vector<std::string>{"某地"});
}

TEST(SourceBuilder, WritesEveryPrefixAndTheRegions) {
  const BuildOutcome outcome = BuildSources(FakeSource());
  ASSERT_TRUE(outcome.ok()) << outcome.error;
  const Sources& sources = outcome.sources;

  EXPECT_TRUE(sources.prefix_text.starts_with("200000*address.txt\r\n"));
  EXPECT_EQ(std::count(sources.prefix_text.begin(), sources.prefix_text.end(), '\n'), 200001);
  EXPECT_TRUE(sources.prefix_text.ends_with(test::Gbk("\r\n1599999*0*未知*中国移动\r\n")));

  struct Case {
    std::string_view name;
    int prefix;
    std::string_view line;
  };
  const Case cases[] = {
      {"municipality", 1300000, "1300000*010*北京市*中国联通"},
      {"no place", 1300001, "1300001*0*未知*中国联通"},
      {"a merged code gives way to the one in service", 1380000,
       "1380000*024*辽宁省铁岭市*中国移动"},
      {"city named through the corrected spelling", 1500000, "1500000*0731*湖南省株洲市*中国移动"},
      {"place without a region record", 1510000, "1510000*0*湖北省汉川市*中国移动"},
      {"a city by its name of today", 1520000, "1520000*0710*湖北省襄阳市*中国移动"},
      {"block no carrier holds", 1540000, "1540000*010*北京市*未知"},
      {"satellite block", 1349000, "1349000*0*未知*中国电信"},
      {"telecom block", 1530000, "1530000*0*未知*中国电信"},
      {"unicom block of the 15 range", 1560000, "1560000*0*未知*中国联通"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PrefixLine(sources.prefix_text, c.prefix), c.line);
  }
  EXPECT_EQ(PrefixLine(sources.prefix_text, 1400000), "");

  const std::string regions = test::Utf8(sources.region_text);
  EXPECT_TRUE(
      regions.starts_with("12*全国邮编与区号\r\n北京**100000*010\r\n辽宁*沈阳*110000*024\r\n"))
      << regions;
  EXPECT_NE(regions.find("\r\n吉林*延边*133000*0433\r\n"), std::string::npos);
  // Today's name; no new area's record where no city of its code is.
  EXPECT_NE(regions.find("\r\n湖北*襄阳*441000*0710\r\n"), std::string::npos);
  EXPECT_EQ(regions.find("雄安"), std::string::npos);

  const BuildReport& report = sources.report;
  EXPECT_EQ(report.prefixes, 200000);
  EXPECT_EQ(report.known_prefixes, 7);
  EXPECT_EQ(report.region_records, 12);
  EXPECT_EQ(report.area_records, 0);
  EXPECT_EQ(report.area_codes_moved, 1);
  EXPECT_EQ(report.places, 6);
  EXPECT_EQ(report.unmatched_places, std::vector<std::string>{"湖北省汉川市"});
}

// The third file: every prefix of 140-149 and 160-199 with a place or a
// carrier, the virtual operators' blocks labelled with whose network they
// resell, and nothing for a prefix of which nothing is known.
TEST(SourceBuilder, WritesTheKnownPrefixesOfTheExtensionBlocks) {
  const BuildOutcome outcome = BuildSources(FakeSource());
  ASSERT_TRUE(outcome.ok()) << outcome.error;
  const std::string& text = outcome.sources.extension_text;
  // 34 blocks with a carrier, and one place in a block without.
  EXPECT_TRUE(text.starts_with("340001*address_ext.txt\r\n"));
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 340002);
  EXPECT_TRUE(text.ends_with(test::Gbk("\r\n1999999*0*未知*中国电信\r\n")));

  struct Case {
    int prefix;
    std::string_view line;  // empty: no line
  };
  const Case cases[] = {
      {1400000, ""},
      {1440000, "1440000*0591*福建省福州市*未知"},
      {1440001, ""},
      {1450000, "1450000*0*未知*中国联通"},
      {1460000, ""},
      {1470000, "1470000*0*未知*中国移动"},
      {1499999, ""},
      {1600000, ""},
      {1620000, "1620000*0*未知*中国电信虚拟运营商"},
      {1650000, "1650000*0*未知*中国移动虚拟运营商"},
      {1660000, "1660000*0*未知*中国联通"},
      {1670000, "1670000*0*未知*中国联通虚拟运营商"},
      {1702999, "1702999*0*未知*中国电信虚拟运营商"},
      {1703000, "1703000*0*未知*中国移动虚拟运营商"},
      {1704000, "1704000*0*未知*中国联通虚拟运营商"},
      {1705000, "1705000*0*未知*中国移动虚拟运营商"},
      {1706999, "1706999*0*未知*中国移动虚拟运营商"},
      {1707000, "1707000*0*未知*中国联通虚拟运营商"},
      {1709999, "1709999*0*未知*中国联通虚拟运营商"},
      {1710000, "1710000*0*未知*中国联通虚拟运营商"},
      {1740000, "1740000*0*未知*中国电信"},
      {1790000, ""},
      {1861234, "1861234*010*北京市*中国联通"},
      {1880000, "1880000*0*未知*中国移动"},
      {1920000, "1920000*0*未知*中国广电"},
      {1940000, ""},
      {1950000, "1950000*0*未知*中国移动"},
      {1960000, "1960000*0*未知*中国联通"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefix);
    EXPECT_EQ(PrefixLine(text, c.prefix), c.line);
  }

  const BuildReport& report = outcome.sources.report;
  EXPECT_EQ(report.extension_prefixes, 340001);
  EXPECT_EQ(report.known_prefixes, 7);  // of "address.txt" alone
  const auto block = [&](int number) {
    const auto found = std::find_if(report.blocks.begin(), report.blocks.end(),
                                    [&](const BlockReport& b) { return b.block == number; });
    return found == report.blocks.end() ? BlockReport{} : *found;
  };
  const auto counts = [](const BlockReport& b) {
    return std::tuple(b.block, b.lines, b.places, b.card_types);
  };
  EXPECT_EQ(counts(block(130)), std::tuple(130, 10000, 1, 10000));
  EXPECT_EQ(counts(block(154)), std::tuple(154, 10000, 1, 0));
  EXPECT_EQ(counts(block(144)), std::tuple(144, 1, 1, 0));
  EXPECT_EQ(counts(block(186)), std::tuple(186, 10000, 1, 10000));
  EXPECT_EQ(counts(block(199)), std::tuple(199, 10000, 0, 10000));
  EXPECT_EQ(block(194).block, 0);  // no line, no entry
  EXPECT_EQ(report.blocks.size(), 20u + 35u);
}

TEST(SourceBuilder, RefusesAPlaceNameThatWouldBreakALine) {
  for (const std::string_view place : {"福建省*福州市", "\xff\xfe"}) {
    SCOPED_TRACE(place);
    PlaceSource source = FakeSource();
    source.mobile_place = [&](int prefix) {
      return prefix == 1300002 ? std::string(place) : std::string();
    };
    const BuildOutcome outcome = BuildSources(source);
    EXPECT_FALSE(outcome.ok());
    EXPECT_NE(outcome.error.find("1300002"), std::string::npos) << outcome.error;
  }
}

TEST(SourceBuilder, CutsAConsistentSampleAndWritesBothFiles) {
  const BuildOutcome full = BuildSources(FakeSource());
  ASSERT_TRUE(full.ok()) << full.error;
  const BuildOutcome sample =
      CutSample(full.sources, 3, {{"北京", ""}, {"辽宁", "铁岭"}}, {1440, 1861});
  ASSERT_TRUE(sample.ok()) << sample.error;

  EXPECT_EQ(test::Utf8(sample.sources.prefix_text),
            "3*address.txt\r\n"
            "1300000*010*北京市*中国联通\r\n"
            "1300001*0*未知*中国联通\r\n"
            "1300002*0*未知*中国联通\r\n");
  EXPECT_EQ(test::Utf8(sample.sources.region_text),
            "2*全国邮编与区号\r\n"
            "北京**100000*010\r\n"
            "辽宁*铁岭*112000*024\r\n");
  const std::string extension = test::Utf8(sample.sources.extension_text);
  EXPECT_TRUE(
      extension.starts_with("1001*address_ext.txt\r\n"
                            "1440000*0591*福建省福州市*未知\r\n"
                            "1861000*0*未知*中国联通\r\n"));
  EXPECT_TRUE(extension.ends_with("\r\n1861999*0*未知*中国联通\r\n"));
  EXPECT_FALSE(CutSample(full.sources, 200001, {}).ok());

  const test::TempDir dir;
  const std::string out = dir.path() + "made/by/builder";
  ASSERT_EQ(WriteSources(sample.sources, out), "");
  EXPECT_EQ(test::ReadFile(out + "/" + std::string(files::kPrefixSource)),
            sample.sources.prefix_text);
  EXPECT_EQ(test::ReadFile(out + "/" + std::string(files::kRegionSource)),
            sample.sources.region_text);
  EXPECT_EQ(test::ReadFile(out + "/" + std::string(files::kExtensionSource)),
            sample.sources.extension_text);

  // A cut without the third file writes none.
  const BuildOutcome plain = CutSample(full.sources, 3, {});
  ASSERT_TRUE(plain.ok()) << plain.error;
  EXPECT_EQ(plain.sources.extension_text, "");
  const std::string plain_out = dir.path() + "plain";
  ASSERT_EQ(WriteSources(plain.sources, plain_out), "");
  EXPECT_FALSE(std::filesystem::exists(plain_out + "/" + std::string(files::kExtensionSource)));
}

TEST(PlaceOfToday, WritesEveryPlaceOneWay) {
  struct Case {
    std::string_view place, today;
  };
  const Case cases[] = {
      {"湖北省襄樊市", "湖北省襄阳市"},
      {"湖北省襄樊市、襄樊市", "湖北省襄阳市、襄阳市"},  // the geocoder's 0710
      {"云南省思茅市", "云南省普洱市"},
      {"天津", "天津市"},
      {"天津市", "天津市"},
      {"湖北省武汉市", "湖北省武汉市"},
      {"江苏省襄樊市", "江苏省襄樊市"},  // another province's name stays
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.place);
    EXPECT_EQ(PlaceOfToday(std::string(c.place)), c.today);
  }
}

}  // namespace
}  // namespace guishudi::tools
