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

// What a person means by a change, counted in prefixes.
struct DatabaseChanges {
  std::int64_t places_added = 0;      // unknown before, with a place now
  std::int64_t places_moved = 0;      // in another city now
  std::int64_t places_renamed = 0;    // the same city written another way (both list one region)
  std::int64_t places_removed = 0;    // with a place before, unknown now
  std::int64_t types_gained = 0;      // a card type now where there was none
  std::int64_t types_changed = 0;     // another card type now
  std::int64_t types_lost = 0;        // a card type before, none now
  std::int64_t prefixes_dropped = 0;  // answered before (a place or a type), nothing now
  struct PlaceWithoutRegion {
    std::string place;  // GBK
    std::int64_t prefixes = 0;
  };
  // Places whose strict mobile lookup lists no region, most prefixes first.
  std::vector<PlaceWithoutRegion> places_without_region;
};

// Compares every prefix of 130-199 as a query reads it; before is nothing
// when there was no readable database. Two places are the same city
// written two ways when the strict lookup of each lists the same first
// region of now's region records (湖北襄樊 and 湖北襄阳, 吉林 and 吉林吉林).
[[nodiscard]] DatabaseChanges CompareDatabases(const StoredDatabase* before,
                                               const StoredDatabase& now);

// By prefix slot (core/format/prefix_slots.h): whether a query of the
// prefix answers with a place or a card type.
[[nodiscard]] std::vector<bool> AnsweredSlots(const StoredDatabase& db);

// The first region the strict mobile lookup of place lists, or nothing.
// REQUIRES: records holds whole region records.
[[nodiscard]] std::optional<format::RegionRecord> FirstRegionOf(std::string_view place,
                                                                std::string_view records);

}  // namespace guishudi
