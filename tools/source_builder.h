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

// The lines of one three-digit block, and of those how many have a known
// place and a known card type.
struct BlockReport {
  int block = 0;
  int lines = 0;
  int places = 0;
  int card_types = 0;
};

struct BuildReport {
  int prefixes = 0;                 // data lines of "address.txt"
  int known_prefixes = 0;           // of those, lines with a known place
  int extension_prefixes = 0;       // data lines of "address_ext.txt"
  std::vector<BlockReport> blocks;  // every block of both files, in order
  int region_records = 0;
  std::vector<LeftOutPlace> left_out;   // named by an area code, no postcode
  std::vector<std::string> unreadable;  // area-code descriptions with no province
  int places = 0;                       // distinct known places
  // Known places of "address.txt" that no region record matches in a strict
  // mobile lookup, UTF-8, in order of first appearance.
  std::vector<std::string> unmatched_places;
  // The same for places that only "address_ext.txt" names.
  std::vector<std::string> unmatched_extension_places;
  int area_codes_moved = 0;  // records moved to the code in service
  CountyRecordsReport counties;
  int area_records = 0;                 // records of areas that are no division (雄安)
  int left_out_with_county_record = 0;  // named by an area code, recorded as a county
  // Known places of "address.txt" whose strict mobile lookup lists a
  // county's record, as "place: record" in UTF-8: none should, so that a
  // place lists the same records as before the counties came.
  std::vector<std::string> places_listing_counties;
};

struct Sources {
  std::string prefix_text;     // "address.txt", GBK
  std::string region_text;     // "全国邮编与区号.txt", GBK
  std::string extension_text;  // "address_ext.txt", GBK; empty without a line
  BuildReport report;
};

struct BuildOutcome {
  std::string error;  // empty on success
  Sources sources;

  [[nodiscard]] bool ok() const { return error.empty(); }
};

// Every prefix of format::kMobileBlocks, in index order; in the third
// file, every prefix of format::kExtensionBlocks with a known place or card
// type; and a region record for each city of a known area code that has a
// postcode and for each county of counties that has one, at the area codes
// in service.
[[nodiscard]] BuildOutcome BuildSources(const PlaceSource& source,
                                        const std::vector<CountyDivision>& counties = {});

// A small consistent cut of full sources: the first prefix_count prefixes,
// and the region records whose city (UTF-8 short form, empty for a
// municipality together with its province) is one of cities.
struct SampleCity {
  std::string province;
  std::string city;
};
// Of the third file, the lines whose prefixes begin with one of the
// four-digit groups of extension_groups (1861 keeps 1861000 to 1861999).
[[nodiscard]] BuildOutcome CutSample(const Sources& full, int prefix_count,
                                     const std::vector<SampleCity>& cities,
                                     const std::vector<int>& extension_groups = {});

// Writes the files into directory dir, creating it if needed; the third
// only when it has a line.
[[nodiscard]] std::string WriteSources(const Sources& sources, const std::string& dir);

}  // namespace guishudi::tools
