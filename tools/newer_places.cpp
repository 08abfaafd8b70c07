#include "tools/newer_places.h"

#include <fstream>
#include <sstream>
#include <string_view>
#include <utility>

#include "core/convert/place_names.h"

namespace guishudi::tools {

NewerPlaces ReadNewerPlaces(const std::string& path) {
  NewerPlaces newer;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    newer.error = "cannot read " + path;
    return newer;
  }
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (number == 1) {
      if (line != "prefix\tplace") newer.error = path + ": the first line is not prefix<TAB>place";
      if (!newer.ok()) return newer;
      continue;
    }
    if (line.empty()) continue;
    const std::size_t tab = line.find('\t');
    const std::string digits = line.substr(0, tab);
    const bool prefix_ok =
        digits.size() == 7 && digits.find_first_not_of("0123456789") == std::string::npos;
    if (tab == std::string::npos || !prefix_ok || digits < "1300000" || tab + 1 == line.size()) {
      newer.error = path + ":" + std::to_string(number) + ": not a prefix and a place";
      return newer;
    }
    newer.places[std::stoi(digits)] = line.substr(tab + 1);
  }
  return newer;
}

PlaceSource WithNewerPlaces(PlaceSource source, NewerPlaces newer) {
  auto mobile = [older = std::move(source.mobile_place),
                 newer = std::move(newer.places)](int prefix) -> std::string {
    std::string place = older(prefix);
    if (!place.empty()) return place;
    const auto found = newer.find(prefix);
    return found == newer.end() ? std::string() : found->second;
  };
  return {std::move(mobile), std::move(source.fixed_line_place)};
}

std::string PlaceOfToday(std::string place) {
  for (const PlaceName& row : PlaceNames()) {
    if (row.kind != PlaceName::Kind::kFormerName || !place.starts_with(row.province)) continue;
    // Every place of a description ("湖北省襄樊市、襄樊市"), not only the first.
    for (std::size_t at = place.find(row.name, row.province.size()); at != std::string::npos;
         at = place.find(row.name, at + row.region_name.size())) {
      place.replace(at, row.name.size(), row.region_name);
    }
  }
  if (IsMunicipality(place)) place += "市";
  return place;
}

}  // namespace guishudi::tools
