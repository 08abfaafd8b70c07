#include "core/query/place_match.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/format/address_format.h"
#include "tests/support/gbk_text.h"

namespace guishudi {
namespace {

using test::Gbk;

// A name area as the file may hold it, written byte by byte, so that names
// that fill the area (which the encoder never writes) can be tried too.
std::array<char, format::kRegionRecordSize> Record(const std::string& names) {
  std::array<char, format::kRegionRecordSize> record{};
  std::copy(names.begin(), names.begin() + std::min(names.size(), format::kNameAreaSize),
            record.begin());
  return record;
}

// Both matches on the names of a record, by PlaceMatches and by the matcher
// on the stored name area. An empty name is contained in every query, which
// a strict match relies on (the municipalities have no city) and a loose one
// must not: alone it would list them for any place at all.
TEST(PlaceMatchTest, StrictAndLooseMatches) {
  struct Case {
    std::string_view name;
    std::string_view province, city;              // the record's, UTF-8
    std::string_view query_province, query_city;  // UTF-8
    bool strict;
    bool matches;
  };
  const Case cases[] = {
      {"strict, both names", "福建", "福州", "福建", "省福州市", true, true},
      {"strict, province only", "福建", "福州", "福建", "省厦门市", true, false},
      {"strict, city only", "福建", "福州", "浙江", "福州", true, false},
      {"strict, empty city with its province", "北京", "", "北京", "市", true, true},
      {"strict, empty city, other province", "北京", "", "福建", "省福州市", true, false},
      {"strict, both names empty, empty query", "", "", "", "", true, true},
      {"strict, names against an empty query", "福建", "福州", "", "", true, false},
      {"loose, province alone", "福建", "厦门", "福建", "福州", false, true},
      {"loose, city alone", "江苏", "昆山", "昆山", "昆山", false, true},
      {"loose, neither", "江苏", "苏州", "昆山", "昆山", false, false},
      {"loose, empty city does not match alone", "北京", "", "昆山", "昆山", false, false},
      {"loose, empty city, its province", "北京", "", "北京", "朝阳", false, true},
      {"loose, empty province, its city", "", "福州", "福建", "福州", false, true},
      {"loose, empty province, other city", "", "福州", "福建", "厦门", false, false},
      {"loose, both names empty", "", "", "", "", false, false},
      {"loose, names against an empty query", "福建", "福州", "", "", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PlaceQuery query{Gbk(c.query_province), Gbk(c.query_city), c.strict};
    const std::string province = Gbk(c.province);
    const std::string city = Gbk(c.city);
    EXPECT_EQ(PlaceMatches(query, province, city), c.matches);
    const auto record = Record(province + '\0' + city);
    EXPECT_EQ(PlaceMatcher(query).Matches(record.data()), c.matches);
  }
}

// The matcher that scans the stored records must agree with PlaceMatches on
// the decoded names for every record and query, strict or loose: its byte
// filters may only ever turn down what PlaceMatches turns down.
TEST(PlaceMatcherTest, AgreesWithPlaceMatchesOnStoredNames) {
  using namespace std::string_literals;
  const std::vector<std::string> name_areas = {
      ""s,                                     // both names empty
      Gbk("福建") + '\0' + Gbk("福州"),        // the usual record
      Gbk("福建") + '\0',                      // no city
      '\0' + Gbk("福州"),                      // no province, a city behind it
      Gbk("内蒙古") + '\0' + Gbk("呼和浩特"),  // six bytes and eight
      Gbk("河南") + '\0' + Gbk("南阳"),        // 河 shares its lead byte with 湖, 黑, 海
      Gbk("湖北") + '\0' + Gbk("武汉"),
      Gbk("建") + '\0' + Gbk("福"),               // names inside the query's names
      "A\0B"s,                                    // one byte each
      "\xb8"s + '\0' + "\xa3",                    // half characters
      std::string(24, 'p'),                       // province up to the last byte
      std::string(25, 'p'),                       // province with no terminator at all
      std::string(23, 'p') + '\0' + 'c',          // a city of the last byte alone
      Gbk("福建") + '\0' + std::string(20, 'c'),  // a city with no terminator
  };
  const std::vector<std::pair<std::string, std::string>> queries = {
      {Gbk("福建"), Gbk("福州")},
      {Gbk("福建"), Gbk("省福州市")},
      {Gbk("福建省"), ""},
      {"", ""},
      {Gbk("内蒙古"), Gbk("呼和浩特市")},
      {Gbk("河北"), Gbk("石家庄")},
      {Gbk("湖南河南"), Gbk("南阳")},
      {"A", "B"},
      {"xA", "Bx"},
      {"\xa3\xb8", "\xb8\xa3"},
      {std::string(30, 'p'), std::string(30, 'c')},
      {std::string(24, 'p'), "c"},
      {Gbk("福州"), Gbk("福州")},  // one word: province and city alike
  };
  for (const std::string& names : name_areas) {
    const auto record = Record(names);
    const format::RegionRecord decoded = format::DecodeRegionRecord(record.data());
    for (const auto& [province, city] : queries) {
      for (const bool strict : {true, false}) {
        const PlaceQuery query{province, city, strict};
        SCOPED_TRACE(testing::Message() << "record \"" << names << "\" query \"" << province
                                        << "\" \"" << city << "\" strict " << strict);
        EXPECT_EQ(PlaceMatcher(query).Matches(record.data()),
                  PlaceMatches(query, decoded.province, decoded.city));
      }
    }
  }
}

}  // namespace
}  // namespace guishudi
