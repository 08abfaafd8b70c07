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

DatabaseChanges CompareDatabases(const StoredDatabase* before, const StoredDatabase& now) {
  DatabaseChanges changes;
  std::unordered_map<std::string, std::int64_t> prefixes_of_place;
  ForEachPrefix([&](std::int32_t prefix) {
    const format::PrefixText text = Decoded(now.TextOf(prefix));
    if (text.place_name) ++prefixes_of_place[*text.place_name];
    if (!before) return;
    const format::PrefixText old = Decoded(before->TextOf(prefix));
    if (!old.place_name && text.place_name) ++changes.places_added;
    if (old.place_name && !text.place_name) ++changes.places_removed;
    if (old.place_name && text.place_name && *old.place_name != *text.place_name) {
      ++changes.places_changed;
    }
    if (old.card_type != text.card_type) ++changes.types_changed;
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
