// Region records decoded whole, with copies of their names, for tests that
// look at every field. The core never needs this: it matches each record
// where it lies and decodes only what it shows.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/format/address_format.h"
#include "core/query/address_reader.h"

namespace guishudi::test {

// The view the region search takes of a decoded record. The view points
// into record, which must outlive it.
inline format::RegionView ViewOf(const format::RegionRecord& record) {
  return {record.province, record.city, record.postcode, record.area_code};
}

// Calls visit for every region record of db, in file order.
[[nodiscard]] inline ReadStatus ScanRegions(
    const DataFile& db, const std::function<void(const format::RegionRecord&)>& visit) {
  return ScanRegionBlocks(db, [&](std::string_view records) {
    ForEachRegion(records, [&](const format::RegionView& view) {
      visit({std::string(view.province), std::string(view.city), view.postcode, view.area_code});
    });
  });
}

}  // namespace guishudi::test
