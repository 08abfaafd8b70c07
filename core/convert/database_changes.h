// What a new database changes against the one it replaces, prefix by
// prefix, and which of its places find no region: what a user who brings
// data of their own wants to know before trusting it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/convert/stored_database.h"
#include "core/query/place_match.h"

namespace guishudi {

struct DatabaseChanges {
  std::int64_t places_added = 0;    // prefixes unknown before, with a place now
  std::int64_t places_changed = 0;  // prefixes with another place now
  std::int64_t places_removed = 0;  // prefixes with a place before, unknown now
  std::int64_t types_changed = 0;   // prefixes whose card type is another now
  struct PlaceWithoutRegion {
    std::string place;  // GBK
    std::int64_t prefixes = 0;
  };
  // Places whose strict mobile lookup lists no region, most prefixes first.
  std::vector<PlaceWithoutRegion> places_without_region;
};

// Compares every prefix of 130-199 as a query reads it; before is nothing
// when there was no readable database.
[[nodiscard]] DatabaseChanges CompareDatabases(const StoredDatabase* before,
                                               const StoredDatabase& now);

// The first region the strict mobile lookup of place lists, or nothing.
// REQUIRES: records holds whole region records.
[[nodiscard]] std::optional<format::RegionRecord> FirstRegionOf(std::string_view place,
                                                                std::string_view records);

}  // namespace guishudi
