// The region records of the county-level divisions, added beside those the
// geocoder's descriptions give for the prefecture-level cities.
#pragma once

#include <string>
#include <vector>

#include "tools/county_table.h"
#include "tools/region_table.h"

namespace guishudi::tools {

struct CountyRecordsReport {
  int divisions = 0;         // county-level divisions in the table
  int added = 0;             // of those, records added
  int already_present = 0;   // a record of the province already has the name (仙桃)
  int without_postcode = 0;  // left out: no postcode in the table
  int cities_added = 0;      // prefecture-level cities without counties (儋州)
};

// Adds a record for each division of the table that has a postcode and
// whose name no record of its province has yet, at the area code in
// service. Records stay in order of area code, each city's before the
// counties that share its code.
CountyRecordsReport AddCountyRecords(std::vector<RegionEntry>& records,
                                     const std::vector<CountyDivision>& divisions);

// Whether a place that an area code's description names ("延吉市") has a
// record under its short name, from the county table or otherwise.
[[nodiscard]] bool HasRecordFor(const std::vector<RegionEntry>& records, const LeftOutPlace& place);

}  // namespace guishudi::tools
