// The county table and what the data builder makes of it: reading the
// table, moving records to the area codes in service, adding the counties'
// records beside the cities', and checking that no place lists a county.
#include "tools/county_records.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/convert/place_names.h"
#include "tests/support/gbk_text.h"
#include "tests/support/test_database.h"
#include "tools/area_code_mergers.h"
#include "tools/county_table.h"
#include "tools/source_builder.h"

namespace guishudi::tools {
namespace {

const std::string kHeader =
    "code\tlevel\tprovince\tprefecture\tdivision\trecord_name\tpostcode\tarea_code\tpostcode_"
    "basis\n";

TEST(CountyTable, ReadsEveryDivision) {
  const std::string text =
      kHeader +
      "320583\tcounty\t江苏\t苏州\t昆山市\t昆山\t215300\t0512\tsame:sfyc23,geonames\n"
      "110105\tcounty\t北京\t北京\t朝阳区\t朝阳\t\t010\tdisagree\n"
      "429005\tcounty\t湖北\t\t潜江市\t潜江\t433100\t0728\tsame:sfyc23,geonames\n"
      "460400\tcity\t海南\t儋州\t儋州市\t儋州\t571700\t0898\tsame:sfyc23,geonames";
  const CountyTable table = ParseCountyTable(text);
  ASSERT_TRUE(table.ok()) << table.error;

  // A checkout that turned the line ends into CR LF reads the same.
  std::string crlf;
  for (const char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  const CountyTable from_crlf = ParseCountyTable(crlf);
  ASSERT_TRUE(from_crlf.ok()) << from_crlf.error;
  ASSERT_EQ(from_crlf.divisions.size(), table.divisions.size());
  EXPECT_EQ(from_crlf.divisions.back().area_code, 898);
  ASSERT_EQ(table.divisions.size(), 4u);

  const CountyDivision& kunshan = table.divisions[0];
  EXPECT_EQ(kunshan.code, "320583");
  EXPECT_FALSE(kunshan.prefecture_level);
  EXPECT_EQ(kunshan.province, "江苏");
  EXPECT_EQ(kunshan.prefecture, "苏州");
  EXPECT_EQ(kunshan.name, "昆山");
  EXPECT_EQ(kunshan.postcode, 215300);
  EXPECT_EQ(kunshan.area_code, 512);

  EXPECT_EQ(table.divisions[1].postcode, 0);  // no postcode: kept, without one
  EXPECT_EQ(table.divisions[1].area_code, 10);
  EXPECT_EQ(table.divisions[2].prefecture, "");
  EXPECT_TRUE(table.divisions[3].prefecture_level);
}

TEST(CountyTable, RefusesWhatItCannotTrust) {
  const std::string good = "320583\tcounty\t江苏\t苏州\t昆山市\t昆山\t215300\t0512\tsame\n";
  struct Case {
    std::string_view name;
    std::string text;
    std::string_view error;
  };
  const Case cases[] = {
      {"empty", "", "empty county table"},
      {"columns of another table", "code\tname\n" + good, "line 1:"},
      {"columns in another order",
       "level\tcode\tprovince\tprefecture\tdivision\trecord_name\tpostcode\tarea_code\t"
       "postcode_basis\n",
       "line 1:"},
      {"a column missing",
       kHeader + good + "320582\tcounty\t江苏\t苏州\t张家港市\t张家港\t215600\n",
       "line 3: wrong number of columns"},
      {"a code of five digits",
       kHeader + "32058\tcounty\t江苏\t苏州\t昆山市\t昆山\t215300\t0512\t\n", "line 2: bad code"},
      {"an unknown level", kHeader + "320583\ttown\t江苏\t苏州\t昆山市\t昆山\t215300\t0512\t\n",
       "line 2: bad level"},
      {"a province in full",
       kHeader + "320583\tcounty\t江苏省\t苏州\t昆山市\t昆山\t215300\t0512\t\n",
       "line 2: province"},
      {"no record name", kHeader + "320583\tcounty\t江苏\t苏州\t昆山市\t\t215300\t0512\t\n",
       "line 2: empty record name"},
      {"a postcode of five digits",
       kHeader + "320583\tcounty\t江苏\t苏州\t昆山市\t昆山\t21530\t0512\t\n",
       "line 2: bad postcode"},
      {"an area code without its 0",
       kHeader + "320583\tcounty\t江苏\t苏州\t昆山市\t昆山\t215300\t512\t\n",
       "line 2: bad area code"},
      {"no area code", kHeader + "320583\tcounty\t江苏\t苏州\t昆山市\t昆山\t215300\t\t\n",
       "line 2: bad area code"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CountyTable table = ParseCountyTable(c.text);
    EXPECT_FALSE(table.ok());
    EXPECT_TRUE(table.divisions.empty());
    EXPECT_NE(table.error.find(c.error), std::string::npos) << table.error;
  }
  EXPECT_FALSE(ReadCountyTable("/nonexistent/county_regions.tsv").ok());
}

// The table committed in data/, as the builder will read it.
TEST(CountyTable, CommittedTableKeepsItsPromises) {
  const CountyTable table = ReadCountyTable(GUISHUDI_COUNTY_TABLE);
  ASSERT_TRUE(table.ok()) << table.error;

  int counties = 0;
  int with_postcode = 0;
  std::set<std::pair<std::string, std::string>> names;
  std::map<std::string, const CountyDivision*> by_code;
  for (const CountyDivision& d : table.divisions) {
    SCOPED_TRACE(d.code);
    if (!d.prefecture_level) ++counties;
    if (!d.prefecture_level && d.postcode != 0) ++with_postcode;
    // Both names and their two zero bytes fit the 25 bytes of a record.
    EXPECT_LE(test::Gbk(d.province).size() + test::Gbk(d.name).size(), 23u) << d.name;
    EXPECT_TRUE(names.emplace(d.province, d.name).second) << "repeated: " << d.name;
    by_code[d.code] = &d;
  }
  EXPECT_GT(counties, 2800);
  EXPECT_GE(with_postcode, 2600);

  struct Known {
    std::string_view code, name;
    std::int32_t postcode;  // 0: not checked
    int area_code;
  };
  const Known known[] = {
      {"320583", "昆山", 215300, 512},   {"350582", "晋江", 362200, 595},
      {"330782", "义乌", 322000, 579},   {"320322", "沛县", 221600, 516},
      {"320106", "南京鼓楼", 0, 25},     {"320302", "徐州鼓楼", 0, 516},
      {"211321", "朝阳县", 0, 421},      {"140302", "阳泉城区", 0, 353},
      {"320703", "连云区", 0, 518},       // 连云 alone is inside 连云港市
      {"429021", "神农架", 442400, 719},  // the list writes 神农架林区 as its name
  };
  for (const Known& k : known) {
    SCOPED_TRACE(k.code);
    const auto it = by_code.find(std::string(k.code));
    ASSERT_NE(it, by_code.end());
    EXPECT_EQ(it->second->name, k.name);
    if (k.postcode != 0) {
      EXPECT_EQ(it->second->postcode, k.postcode);
    }
    EXPECT_EQ(it->second->area_code, k.area_code);
  }
}

// A record as a test expects it.
struct Expected {
  std::string_view province, city;
  int area_code;
  bool own_code, county;
};

void ExpectRecords(const std::vector<RegionEntry>& records, const std::vector<Expected>& expected) {
  ASSERT_EQ(records.size(), expected.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(records[i].province, expected[i].province);
    EXPECT_EQ(records[i].city, expected[i].city);
    EXPECT_EQ(records[i].area_code, expected[i].area_code);
    EXPECT_EQ(records[i].own_code, expected[i].own_code);
    EXPECT_EQ(records[i].county, expected[i].county);
  }
}

// Places and descriptions of the test's own, by prefix and by area code.
PlaceSource FakeSource(std::map<int, std::string> mobile, std::map<int, std::string> fixed_line) {
  const auto lookup = [](const std::map<int, std::string>& table, int key) {
    const auto it = table.find(key);
    return it == table.end() ? std::string() : it->second;
  };
  return {[=](int prefix) { return lookup(mobile, prefix); },
          [=](int code) { return lookup(fixed_line, code); }};
}

TEST(AreaCodeMergers, GiveTheCodeInService) {
  struct Case {
    std::string_view city;
    int area_code;
    int in_service;
  };
  const Case cases[] = {
      {"开封", 378, 371},
      {"抚顺", 413, 24},
      {"铁岭", 410, 24},
      {"本溪", 414, 24},
      {"遵义", 852, 851},
      {"安顺", 853, 851},
      {"巢湖", 565, 551},
      {"株洲", 733, 731},
      {"湘潭", 732, 731},
      {"咸阳", 910, 29},
      // A retired code moves every record of it, a county's too.
      {"新抚", 413, 24},
      // A city that left a code still in service moves alone.
      {"资阳", 832, 28},
      {"内江", 832, 832},
      {"眉山", 833, 28},
      {"乐山", 833, 833},
      {"伊犁", 992, 999},  // the prefecture moves, 奎屯 keeps its code
      {"奎屯", 992, 992},
      // Codes in service stay.
      {"沈阳", 24, 24},
      {"福州", 591, 591},
      {"", 10, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.city) + " " + std::to_string(c.area_code));
    EXPECT_EQ(AreaCodeInService(c.city, c.area_code), c.in_service);
  }
  for (const AreaCodeMerger& merger : AreaCodeMergers()) {
    SCOPED_TRACE(merger.city);
    EXPECT_FALSE(merger.since.empty());
    EXPECT_EQ(AreaCodeInService(merger.city, merger.new_code), merger.new_code);
  }
}

TEST(AreaCodeMergers, KeepOneRecordPerCodeInService) {
  std::vector<RegionEntry> records = {
      {"辽宁", "沈阳", 110000, 24, true},  {"辽宁", "铁岭", 112000, 24, false},
      {"河南", "郑州", 450000, 371, true}, {"河南", "开封", 475000, 378, true},
      {"辽宁", "铁岭", 112000, 410, true}, {"辽宁", "本溪", 117000, 414, true},
      {"四川", "内江", 641000, 832, true}, {"四川", "资阳", 641300, 832, false},
  };
  EXPECT_EQ(ApplyAreaCodeMergers(records), 4);
  ExpectRecords(records, {
                             {"辽宁", "沈阳", 24, true, false},
                             {"辽宁", "铁岭", 24, true, false},  // own, as its 0410 record was
                             {"辽宁", "本溪", 24, true, false},
                             {"四川", "资阳", 28, false, false},
                             {"河南", "郑州", 371, true, false},
                             {"河南", "开封", 371, true, false},
                             {"四川", "内江", 832, true, false},
                         });
}

CountyDivision County(std::string province, std::string name, std::int32_t postcode, int area_code,
                      bool prefecture_level = false) {
  CountyDivision d;
  d.province = std::move(province);
  d.name = std::move(name);
  d.postcode = postcode;
  d.area_code = area_code;
  d.prefecture_level = prefecture_level;
  return d;
}

TEST(CountyRecords, FollowTheirCitiesAtTheCodeInService) {
  std::vector<RegionEntry> records = {
      {"辽宁", "沈阳", 110000, 24, true},
      {"湖北", "仙桃", 433000, 728, true},
      {"江苏", "苏州", 215000, 512, true},
  };
  const std::vector<CountyDivision> divisions = {
      County("辽宁", "新抚", 113008, 413),  // 抚顺's old code: 024 now
      County("江苏", "昆山", 215300, 512),
      County("湖北", "仙桃", 433000, 728),  // has its record already
      County("湖北", "潜江", 433100, 728),
      County("北京", "朝阳", 0, 10),  // no postcode
      County("海南", "儋州", 571700, 898, /*prefecture_level=*/true),
  };
  const CountyRecordsReport report = AddCountyRecords(records, divisions);
  EXPECT_EQ(report.divisions, 5);
  EXPECT_EQ(report.added, 3);
  EXPECT_EQ(report.already_present, 1);
  EXPECT_EQ(report.without_postcode, 1);
  EXPECT_EQ(report.cities_added, 1);
  ExpectRecords(records, {
                             {"辽宁", "沈阳", 24, true, false},
                             {"辽宁", "新抚", 24, false, true},
                             {"江苏", "苏州", 512, true, false},
                             {"江苏", "昆山", 512, false, true},
                             {"湖北", "仙桃", 728, true, false},
                             {"湖北", "潜江", 728, false, true},
                             {"海南", "儋州", 898, false, true},
                         });
}

TEST(CountyRecords, StandForThePlacesAnAreaCodeNames) {
  const std::vector<RegionEntry> records = {
      {"吉林", "延吉", 133000, 433, false, true},
      {"吉林", "延边", 133000, 433, true, false},
      {"北京", "", 100000, 10, true, false},
  };
  struct Case {
    std::string_view province, name;
    bool has_record;
  };
  const Case cases[] = {
      {"吉林", "延吉市", true},  {"吉林", "延吉", true},    {"吉林", "珲春市", false},
      {"吉林", "延吉镇", false}, {"辽宁", "延吉市", false}, {"北京", "市", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.province) + std::string(c.name));
    EXPECT_EQ(HasRecordFor(records, {std::string(c.province), std::string(c.name), 433}),
              c.has_record);
  }
}

// A county whose name occurs in a place's name would be listed by the
// mobile lookup of every number of that place: the report says so.
TEST(SourceBuilder, ReportsACountyThatAPlaceWouldList) {
  const PlaceSource source =
      FakeSource({{1300000, "江苏省连云港市"}}, {{518, "江苏省连云港市"}, {512, "江苏省苏州市"}});
  const std::vector<CountyDivision> counties = {
      County("江苏", "连云", 222000, 518),  // inside 连云港
      County("江苏", "连云区", 222000, 518),
      County("江苏", "昆山", 215300, 512),
  };
  const BuildOutcome outcome = BuildSources(source, counties);
  ASSERT_TRUE(outcome.ok()) << outcome.error;
  const BuildReport& report = outcome.sources.report;
  EXPECT_EQ(report.places_listing_counties, std::vector<std::string>{"江苏省连云港市: 江苏连云"});
  EXPECT_TRUE(report.unmatched_places.empty());
  EXPECT_EQ(report.counties.added, 3);
  EXPECT_EQ(report.region_records, 5);
  EXPECT_EQ(test::Utf8(outcome.sources.region_text),
            "5*全国邮编与区号\r\n"
            "江苏*苏州*215000*0512\r\n"
            "江苏*昆山*215300*0512\r\n"
            "江苏*连云港*222000*0518\r\n"
            "江苏*连云*222000*0518\r\n"
            "江苏*连云区*222000*0518\r\n");
}

// A place's prefixes take its city's own code before one it shares with a
// neighbour, whichever comes first. (Made-up descriptions: no city of
// today's data still has both after the mergers.)
TEST(SourceBuilder, PrefersTheCitysOwnCodeToASharedOne) {
  const PlaceSource source = FakeSource({{1300000, "福建省宁德市"}},
                                        {{591, "福建省福州市、宁德市"}, {593, "福建省宁德市"}});
  const BuildOutcome outcome = BuildSources(source);
  ASSERT_TRUE(outcome.ok()) << outcome.error;
  EXPECT_NE(test::Utf8(outcome.sources.prefix_text).find("\r\n1300000*0593*福建省宁德市*"),
            std::string::npos);
}

// The names table knows, under its prefecture, every county the county
// table leaves without a record, and no other county.
TEST(CountyTable, EveryCountyWithoutARecordIsFoundUnderItsPrefecture) {
  const CountyTable table = ReadCountyTable(GUISHUDI_COUNTY_TABLE);
  ASSERT_TRUE(table.ok()) << table.error;
  std::set<std::vector<std::string>> without_record;
  for (const CountyDivision& d : table.divisions) {
    if (d.postcode != 0 || d.prefecture_level || d.prefecture.empty() ||
        IsMunicipality(d.province)) {
      continue;
    }
    without_record.insert({d.province, d.name, d.prefecture, d.code});
  }
  std::set<std::vector<std::string>> in_names_table;
  for (const PlaceName& row : PlaceNames()) {
    if (row.kind != PlaceName::Kind::kCountyOf) continue;
    in_names_table.insert({std::string(row.province), std::string(row.name),
                           std::string(row.region_name), std::string(row.since)});
  }
  EXPECT_EQ(in_names_table, without_record);
  EXPECT_GT(without_record.size(), 100u);
}

}  // namespace
}  // namespace guishudi::tools
