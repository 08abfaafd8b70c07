// Region records of areas that people name as a place though the divisions
// list has no division of the name: a new area governing whole counties.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "tools/region_table.h"

namespace guishudi::tools {

struct AreaRecord {
  std::string_view province;  // UTF-8 short form
  std::string_view name;      // the record's name
  std::int32_t postcode;
  int area_code;              // without its leading 0
  std::string_view counties;  // what it governs
  std::string_view postcode_basis;
};

// Every such area; docs/data_sources.md gives the sources.
[[nodiscard]] std::span<const AreaRecord> AreaRecords();

// Adds the record of each area no record of its province names yet, where
// a record of its province has its area code: after the city records of
// that code and before the counties', as the county records are kept.
// Returns how many it added.
int AddAreaRecords(std::vector<RegionEntry>& records);

}  // namespace guishudi::tools
