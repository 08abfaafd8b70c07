#include "core/place_match.h"

#include "core/gbk_texts.h"
#include "core/text.h"

namespace guishudi {

bool PlaceMatches(const PlaceQuery& query, std::string_view province, std::string_view city) {
  const bool province_matches = Contains(query.province, province);
  const bool city_matches = Contains(query.city, city);
  return query.strict ? province_matches && city_matches : province_matches || city_matches;
}

PlaceQuery PlaceQueryFromInput(std::string_view input, bool strict) {
  const std::size_t space = input.find(' ');
  // A space at the very start cannot split anything off: the input is then
  // one word. Trimmed input never starts with one, but the rule is the same.
  if (space == std::string_view::npos || space == 0) {
    return {std::string(input), std::string(input), false};
  }
  return {std::string(input.substr(0, space)), std::string(TrimLeading(input.substr(space + 1))),
          strict};
}

PlaceQuery PlaceQueryFromPlaceName(std::string_view place_name, bool strict) {
  for (const std::string_view province : gbk::kProvinceTable) {
    if (Contains(place_name, province)) {
      // The first bytes of the name, as many as the province has, even when
      // the province was found further in: that is how the table is used.
      return {std::string(place_name.substr(0, province.size())),
              std::string(place_name.substr(province.size())), strict};
    }
  }
  return {std::string(place_name), std::string(place_name), strict};
}

}  // namespace guishudi
