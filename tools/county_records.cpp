#include "tools/county_records.h"

#include <algorithm>
#include <array>
#include <set>
#include <string_view>
#include <utility>

#include "tools/area_code_mergers.h"

namespace guishudi::tools {
namespace {

// What a description may write after a county's short name.
constexpr std::array<std::string_view, 4> kCountySuffixes = {"", "市", "县", "区"};

}  // namespace

CountyRecordsReport AddCountyRecords(std::vector<RegionEntry>& records,
                                     const std::vector<CountyDivision>& divisions) {
  CountyRecordsReport report;
  std::set<std::pair<std::string, std::string>> names;
  for (const RegionEntry& record : records) names.emplace(record.province, record.city);

  for (const CountyDivision& division : divisions) {
    if (!division.prefecture_level) ++report.divisions;
    if (division.postcode == 0) {
      if (!division.prefecture_level) ++report.without_postcode;
      continue;
    }
    if (!names.emplace(division.province, division.name).second) {
      if (!division.prefecture_level) ++report.already_present;
      continue;
    }
    RegionEntry record;
    record.province = division.province;
    record.city = division.name;
    record.postcode = division.postcode;
    record.area_code = AreaCodeInService(division.name, division.area_code);
    record.county = true;
    records.push_back(std::move(record));
    ++(division.prefecture_level ? report.cities_added : report.added);
  }
  std::stable_sort(records.begin(), records.end(), [](const RegionEntry& a, const RegionEntry& b) {
    return a.area_code != b.area_code ? a.area_code < b.area_code : !a.county && b.county;
  });
  return report;
}

bool HasRecordFor(const std::vector<RegionEntry>& records, const LeftOutPlace& place) {
  return std::any_of(records.begin(), records.end(), [&](const RegionEntry& r) {
    if (r.province != place.province || !std::string_view(place.name).starts_with(r.city)) {
      return false;
    }
    const std::string_view rest = std::string_view(place.name).substr(r.city.size());
    return !r.city.empty() &&
           std::find(kCountySuffixes.begin(), kCountySuffixes.end(), rest) != kCountySuffixes.end();
  });
}

}  // namespace guishudi::tools
