// The place-name match shared by the place-name search and the mobile lookup.
//
// A record's names are looked for inside the query, not the reverse: the
// query "福州市" contains the city "福州", but the query "福" does not.
#pragma once

#include <string>
#include <string_view>

namespace guishudi {

struct PlaceQuery {
  std::string province;  // GBK, at most 99 bytes
  std::string city;      // GBK, at most 99 bytes
  bool strict = true;    // both names must match, not only one of them
};

[[nodiscard]] bool PlaceMatches(const PlaceQuery& query, std::string_view province,
                                std::string_view city);

// The query typed in place-name mode. "省 市" (province, spaces, city) is
// split at the first space; a single word is both the province and the city
// query and never strict, whatever the caller asked.
// REQUIRES: input is trimmed.
[[nodiscard]] PlaceQuery PlaceQueryFromInput(std::string_view input, bool strict);

// The query made of a mobile prefix's place name: the first province of the
// province table contained in the name decides how many leading bytes form
// the province query; the rest is the city query. A name that contains no
// province is both queries whole. Strict stays as given.
[[nodiscard]] PlaceQuery PlaceQueryFromPlaceName(std::string_view place_name, bool strict);

}  // namespace guishudi
