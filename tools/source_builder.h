// Builds the two text sources of the converter, "address.txt" and
// "全国邮编与区号.txt", as GBK text with CR LF line ends.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/county_records.h"
#include "tools/county_table.h"
#include "tools/region_table.h"

namespace guishudi::tools {

// Where the data comes from: the place of a mobile prefix and the
// description of an area code, both UTF-8 and empty when unknown. The
// geocoder gives both; tests give their own.
struct PlaceSource {
  std::function<std::string(int prefix)> mobile_place;
  std::function<std::string(int area_code)> fixed_line_place;
};

struct BuildReport {
  int prefixes = 0;        // data lines of "address.txt"
  int known_prefixes = 0;  // of those, lines with a known place
  int region_records = 0;
  std::vector<LeftOutPlace> left_out;   // named by an area code, no postcode
  std::vector<std::string> unreadable;  // area-code descriptions with no province
  int places = 0;                       // distinct known places
  // Known places that no region record matches in a strict mobile lookup,
  // UTF-8, in order of first appearance.
  std::vector<std::string> unmatched_places;
  int area_codes_moved = 0;  // records moved off a code no longer in service
  CountyRecordsReport counties;
  int left_out_with_county_record = 0;  // named by an area code, recorded as a county
  // Known places whose strict mobile lookup lists a county's record, as
  // "place: record" in UTF-8: none should, so that a place lists the same
  // records as before the counties came.
  std::vector<std::string> places_listing_counties;
};

struct Sources {
  std::string prefix_text;  // "address.txt", GBK
  std::string region_text;  // "全国邮编与区号.txt", GBK
  BuildReport report;
};

struct BuildOutcome {
  std::string error;  // empty on success
  Sources sources;

  [[nodiscard]] bool ok() const { return error.empty(); }
};

// Every prefix of format::kMobileBlocks, in index order, and a region record
// for each city of a known area code that has a postcode and for each county
// of counties that has one, at the area codes in service.
[[nodiscard]] BuildOutcome BuildSources(const PlaceSource& source,
                                        const std::vector<CountyDivision>& counties = {});

// A small consistent cut of full sources: the first prefix_count prefixes,
// and the region records whose city (UTF-8 short form, empty for a
// municipality together with its province) is one of cities.
struct SampleCity {
  std::string province;
  std::string city;
};
[[nodiscard]] BuildOutcome CutSample(const Sources& full, int prefix_count,
                                     const std::vector<SampleCity>& cities);

// Writes both files into directory dir, creating it if needed.
[[nodiscard]] std::string WriteSources(const Sources& sources, const std::string& dir);

}  // namespace guishudi::tools
