// The held region section's records by their province, for the strict
// place search: a strict search finds only records whose province is
// empty or lies in its own, so it looks at each province of the section
// once instead of at every record, then only at the records of the
// provinces that may match.
#pragma once

#include <cstdint>
#include <memory_resource>
#include <string_view>
#include <vector>

#include "core/query/place_match.h"
#include "core/query/region_search.h"

namespace guishudi {

class ProvinceIndex {
 public:
  // What the index keeps comes from memory: four bytes a record, a bit a
  // record for a search's candidates, and the provinces themselves.
  explicit ProvinceIndex(std::pmr::memory_resource* memory)
      : provinces_(memory), province_starts_(memory), by_province_(memory), candidates_(memory) {}

  // Files the records of section, whose status is kOk, dropping what was
  // filed before; false, holding nothing, when memory refuses it.
  // REQUIRES: section outlives the index's use, until the next Build or
  // Clear.
  bool Build(const RegionSection& section);
  // Gives back what the index holds.
  void Clear();
  [[nodiscard]] bool built() const { return built_; }

  // The strict search of query in section, the records found in file
  // order, as SearchRegions would find them.
  // REQUIRES: built() from section; query.strict.
  [[nodiscard]] RegionSearch SearchStrictPlace(const RegionSection& section,
                                               const PlaceQuery& query);

 private:
  bool built_ = false;
  // The provinces met (in the section's records), each with its records
  // in file order from province_starts_[its number].
  std::pmr::vector<std::string_view> provinces_;
  std::pmr::vector<std::uint32_t> province_starts_;
  std::pmr::vector<std::uint32_t> by_province_;
  // Of the strict place search being made, a bit each.
  std::pmr::vector<std::uint64_t> candidates_;
};

}  // namespace guishudi
