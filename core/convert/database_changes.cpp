#include "core/convert/database_changes.h"

#include <algorithm>
#include <array>
#include <unordered_map>

#include "core/format/address_extension.h"
#include "core/format/prefix_slots.h"

namespace guishudi {
namespace {

// A stored text as a query reads it.
format::PrefixText Decoded(std::string_view stored) {
  std::array<char, format::kPrefixReadAreaSize> area{};
  std::copy_n(stored.data(), std::min(stored.size(), format::kMaxPrefixTextSize), area.data());
  return format::DecodePrefixText(std::string_view(area.data(), area.size()));
}

// Calls visit(prefix) for every prefix of 130-199, rising.
template <typename Visit>
void ForEachPrefix(Visit&& visit) {
  for (std::int32_t prefix = format::kFirstPrefix; prefix < format::kEndPrefix; ++prefix)
    visit(prefix);
}

}  // namespace

std::optional<format::RegionRecord> FirstRegionOf(std::string_view place,
                                                  std::string_view records) {
  const PlaceMatcher matcher(PlaceQueryFromPlaceName(place, true));
  for (std::size_t at = 0; at + format::kRegionRecordSize <= records.size();
       at += format::kRegionRecordSize) {
    if (matcher.Matches(records.data() + at))
      return format::DecodeRegionRecord(records.data() + at);
  }
  return std::nullopt;
}

std::vector<bool> AnsweredSlots(const StoredDatabase& db) {
  std::vector<bool> answered(static_cast<std::size_t>(format::kPrefixSlotCount), false);
  ForEachPrefix([&](std::int32_t prefix) {
    const format::PrefixText text = Decoded(db.TextOf(prefix));
    if (text.place_name || text.card_type) {
      answered[static_cast<std::size_t>(*format::PrefixSlot(prefix))] = true;
    }
  });
  return answered;
}

DatabaseChanges CompareDatabases(const StoredDatabase* before, const StoredDatabase& now) {
  DatabaseChanges changes;
  std::unordered_map<std::string, std::int64_t> prefixes_of_place;
  // The first region each place lists, looked up once a place.
  std::unordered_map<std::string, std::optional<format::RegionRecord>> first_regions;
  const auto first_region = [&](const std::string& place) {
    const auto [at, made] = first_regions.try_emplace(place);
    if (made) at->second = FirstRegionOf(place, now.RegionRecords());
    return at->second;
  };
  const auto same_region = [](const std::optional<format::RegionRecord>& a,
                              const std::optional<format::RegionRecord>& b) {
    return a && b && a->province == b->province && a->city == b->city &&
           a->postcode == b->postcode && a->area_code == b->area_code;
  };
  ForEachPrefix([&](std::int32_t prefix) {
    const format::PrefixText text = Decoded(now.TextOf(prefix));
    if (text.place_name) ++prefixes_of_place[*text.place_name];
    if (!before) return;
    const format::PrefixText old = Decoded(before->TextOf(prefix));
    if (!old.place_name && text.place_name) ++changes.places_added;
    if (old.place_name && !text.place_name) ++changes.places_removed;
    if (old.place_name && text.place_name && *old.place_name != *text.place_name) {
      const std::string old_place(*old.place_name);
      const std::string new_place(*text.place_name);
      ++(same_region(first_region(old_place), first_region(new_place)) ? changes.places_renamed
                                                                       : changes.places_moved);
    }
    if (!old.card_type && text.card_type) ++changes.types_gained;
    if (old.card_type && !text.card_type) ++changes.types_lost;
    if (old.card_type && text.card_type && *old.card_type != *text.card_type) {
      ++changes.types_changed;
    }
    const bool answered = old.place_name || old.card_type;
    if (answered && !text.place_name && !text.card_type) ++changes.prefixes_dropped;
  });
  for (const auto& [place, count] : prefixes_of_place) {
    if (!FirstRegionOf(place, now.RegionRecords())) {
      changes.places_without_region.push_back({place, count});
    }
  }
  std::sort(changes.places_without_region.begin(), changes.places_without_region.end(),
            [](const auto& a, const auto& b) {
              return a.prefixes != b.prefixes ? a.prefixes > b.prefixes : a.place < b.place;
            });
  return changes;
}

}  // namespace guishudi
