#include "core/query/place_match.h"

#include <utility>

#include "core/format/address_format.h"
#include "core/format/gbk_texts.h"
#include "core/format/text.h"

namespace guishudi {

bool PlaceMatches(const PlaceQuery& query, std::string_view province, std::string_view city) {
  if (query.strict) return Contains(query.province, province) && Contains(query.city, city);
  // An empty name is contained in any query, so alone it would make every
  // record without a city (the municipalities) answer every loose search.
  return (!province.empty() && Contains(query.province, province)) ||
         (!city.empty() && Contains(query.city, city));
}

namespace {

// The length of the zero-terminated name at the start of area, or all of
// area when no zero ends it. A loop, not memchr: names are a few bytes.
std::size_t NameSize(std::string_view area) {
  std::size_t size = 0;
  while (size < area.size() && area[size] != '\0') ++size;
  return size;
}

}  // namespace

PlaceMatcher::ByteSet::ByteSet(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    bits_[byte / 64] |= std::uint64_t{1} << (byte % 64);
  }
}

PlaceMatcher::PairSet::PairSet(std::string_view text) {
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    const unsigned slot = Slot(text[i], text[i + 1]);
    bits_[slot / 64] |= std::uint64_t{1} << (slot % 64);
  }
}

PlaceMatcher::PlaceMatcher(PlaceQuery query)
    : query_(std::move(query)),
      province_bytes_(query_.province),
      province_pairs_(query_.province),
      city_bytes_(query_.city) {}

bool PlaceMatcher::MatchesNames(const char* names) const {
  const std::string_view area(names, format::kNameAreaSize);
  // A name is contained in the query only if its first byte occurs there;
  // an empty name is contained in any, but only a strict query counts it.
  constexpr std::size_t kNotMeasured = std::string_view::npos;
  std::size_t province_size = kNotMeasured;
  bool province_matches = false;
  if (area.front() == '\0') {
    province_size = 0;
    province_matches = query_.strict;
  } else if (province_bytes_.Has(area.front())) {
    province_size = NameSize(area);
    province_matches = Contains(query_.province, area.substr(0, province_size));
  }
  // Strict needs both names, loose either: the city decides only when
  // the province has not already.
  if (query_.strict != province_matches) return province_matches;

  if (province_size == kNotMeasured) province_size = NameSize(area);
  return CityAfter(area, province_size);
}

bool PlaceMatcher::CityMatches(const char* names) const {
  const std::string_view area(names, format::kNameAreaSize);
  return CityAfter(area, NameSize(area));
}

bool PlaceMatcher::CityAfter(std::string_view area, std::size_t province_size) const {
  // Here a strict query has its province and a loose one has not: an empty
  // city completes the first and does not make up for the second.
  if (province_size + 1 >= area.size()) return query_.strict;  // no room for a city: empty
  const std::string_view rest = area.substr(province_size + 1);
  if (rest.front() == '\0') return query_.strict;
  if (!city_bytes_.Has(rest.front())) return false;
  return Contains(query_.city, rest.substr(0, NameSize(rest)));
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
