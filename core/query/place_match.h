// The place-name match shared by the place-name search and the mobile lookup.
//
// A record's names are looked for inside the query, not the reverse: the
// query "福州市" contains the city "福州", but the query "福" does not.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace guishudi {

struct PlaceQuery {
  std::string province;  // GBK, at most 99 bytes
  std::string city;      // GBK, at most 99 bytes
  bool strict = true;    // both names must match, not only one of them
};

// Strict: the record's province occurs in the province query and its city in
// the city query. Loose: its non-empty province occurs in the province query
// or its non-empty city in the city query; an empty name never matches alone.
[[nodiscard]] bool PlaceMatches(const PlaceQuery& query, std::string_view province,
                                std::string_view city);

// PlaceMatches for one query over many records, looking at the stored name
// area itself: most records are turned down by their first byte alone, one
// that occurs nowhere in the query, before their names are even measured.
class PlaceMatcher {
 public:
  // Keeps its own copy of query, so that it may be built from a temporary.
  explicit PlaceMatcher(PlaceQuery query);

  // As PlaceMatches(query, province, city) for the names stored in a
  // record's name area. REQUIRES: names holds format::kNameAreaSize bytes.
  [[nodiscard]] bool Matches(const char* names) const {
    // The common case, kept inline: a strict query and a province whose
    // first byte is not in the query's province.
    if (query_.strict && names[0] != '\0' &&
        (!province_bytes_.Has(names[0]) ||
         (names[1] != '\0' && !province_pairs_.Has(names[0], names[1])))) {
      return false;
    }
    return MatchesNames(names);
  }

  // The same for a record whose province is known to be contained in a
  // strict query's province, or empty: only its city is left to look at.
  // REQUIRES: the query is strict; names as for Matches.
  [[nodiscard]] bool CityMatches(const char* names) const;

 private:
  [[nodiscard]] bool MatchesNames(const char* names) const;
  // Whether the city that follows a province of province_size bytes in a
  // name area completes a match (strict) or makes one (loose).
  [[nodiscard]] bool CityAfter(std::string_view area, std::size_t province_size) const;

  // Which byte values occur in a text.
  class ByteSet {
   public:
    explicit ByteSet(std::string_view text);
    [[nodiscard]] bool Has(char c) const {
      const auto byte = static_cast<unsigned char>(c);
      return ((bits_[byte / 64] >> (byte % 64)) & 1) != 0;
    }

   private:
    std::uint64_t bits_[4] = {};
  };

  // Which pairs of adjacent bytes may occur in a text: a small Bloom
  // filter, never wrong about a pair it has not seen.
  class PairSet {
   public:
    explicit PairSet(std::string_view text);
    [[nodiscard]] bool Has(char first, char second) const {
      const unsigned slot = Slot(first, second);
      return ((bits_[slot / 64] >> (slot % 64)) & 1) != 0;
    }

   private:
    static unsigned Slot(char first, char second) {
      return (static_cast<unsigned char>(first) * 37u + static_cast<unsigned char>(second)) % 256u;
    }
    std::uint64_t bits_[4] = {};
  };

  const PlaceQuery query_;
  ByteSet province_bytes_;
  PairSet province_pairs_;
  ByteSet city_bytes_;
};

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
