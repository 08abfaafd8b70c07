// Places of mobile prefixes that libphonenumber's data gained after the
// version the geocoder is linked with, kept in data/newer_mobile_places.tsv
// (derived by tools/derive_newer_places.py), and the one spelling of a
// place the sources write.
#pragma once

#include <map>
#include <string>

#include "tools/source_builder.h"

namespace guishudi::tools {

struct NewerPlaces {
  std::map<int, std::string> places;  // prefix -> place, UTF-8 ("宁夏吴忠市")
  std::string error;                  // why the file could not be read
  [[nodiscard]] bool ok() const { return error.empty(); }
};

// Reads the tab-separated table: a header "prefix<TAB>place", then one
// seven-digit prefix of 130-199 and its place a line.
[[nodiscard]] NewerPlaces ReadNewerPlaces(const std::string& path);

// source, with the newer places for the prefixes it knows no place of.
[[nodiscard]] PlaceSource WithNewerPlaces(PlaceSource source, NewerPlaces newer);

// A place as the sources write it (UTF-8): today's name of a renamed city
// (湖北省襄樊市 is 湖北省襄阳市, core/convert/place_names.h) and a
// municipality with its 市 (天津 is 天津市, as its other prefixes read).
[[nodiscard]] std::string PlaceOfToday(std::string place);

}  // namespace guishudi::tools
