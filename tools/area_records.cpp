#include "tools/area_records.h"

#include <algorithm>
#include <array>
#include <string>

namespace guishudi::tools {
namespace {

constexpr std::array kAreaRecords = std::to_array<AreaRecord>({
    // 雄安新区, set up in 2017 over three counties of 保定, all of 0312.
    // Their postcodes differ (071600, 071700, 071800): the record takes
    // that of 容城, where the new area's administration sits.
    {"河北", "雄安", 71700, 312, "雄县, 容城, 安新", "容城's, the seat of the administration"},
});

}  // namespace

std::span<const AreaRecord> AreaRecords() { return kAreaRecords; }

int AddAreaRecords(std::vector<RegionEntry>& records) {
  int added = 0;
  for (const AreaRecord& area : kAreaRecords) {
    const bool named = std::any_of(records.begin(), records.end(), [&](const RegionEntry& r) {
      return r.province == area.province && r.city == area.name;
    });
    // Only beside the cities of its code: data without them has no place
    // for it.
    const bool code_served = std::any_of(records.begin(), records.end(), [&](const RegionEntry& r) {
      return r.province == area.province && r.area_code == area.area_code;
    });
    if (named || !code_served) continue;
    RegionEntry record;
    record.province = std::string(area.province);
    record.city = std::string(area.name);
    record.postcode = area.postcode;
    record.area_code = area.area_code;
    records.push_back(std::move(record));
    ++added;
  }
  std::stable_sort(records.begin(), records.end(), [](const RegionEntry& a, const RegionEntry& b) {
    return a.area_code != b.area_code ? a.area_code < b.area_code : !a.county && b.county;
  });
  return added;
}

}  // namespace guishudi::tools
