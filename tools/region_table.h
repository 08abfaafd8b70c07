// The region records of "全国邮编与区号.txt", made from the geocoder's
// descriptions of fixed-line area codes and the project's postcode table.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace guishudi::tools {

// One line of the region source before it is encoded: UTF-8 names, unlike
// the GBK ones of a stored format::RegionRecord.
struct RegionEntry {
  std::string province;  // UTF-8, short form ("福建")
  std::string city;      // UTF-8, short form ("福州"); empty for a municipality
  std::int32_t postcode = 0;
  int area_code = 0;  // without its leading 0
  // The city is the first place its area code's description names, so the
  // code is the city's own rather than one it shares with a neighbour.
  bool own_code = false;
  bool county = false;  // a county-level division's, from the county table
};

// A place that an area code's description names but the postcode table does
// not hold, so it has no record.
struct LeftOutPlace {
  std::string province;  // UTF-8, short form
  std::string name;      // UTF-8, as the description writes it ("孝感市")
  int area_code = 0;
};

struct RegionTable {
  std::vector<RegionEntry> records;  // by area code, then as described
  std::vector<LeftOutPlace> left_out;
  std::vector<std::string> unreadable;  // descriptions that name no province
};

// Area codes worth asking about: 10, 20 to 29 and 300 to 999.
[[nodiscard]] std::vector<int> CandidateAreaCodes();

// describe(area_code) gives the UTF-8 description of the code's fixed-line
// numbers, or empty text when there is none.
[[nodiscard]] RegionTable BuildRegionTable(const std::function<std::string(int)>& describe);

}  // namespace guishudi::tools
