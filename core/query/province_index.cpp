#include "core/query/province_index.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <new>
#include <unordered_map>

#include "core/format/address_format.h"
#include "core/format/text.h"

namespace guishudi {
namespace {

// Gives back what a vector of counted memory holds.
template <typename Vector>
void FreeAll(Vector& v) {
  Vector(v.get_allocator()).swap(v);
}

}  // namespace

void ProvinceIndex::Clear() {
  built_ = false;
  FreeAll(provinces_);
  FreeAll(province_starts_);
  FreeAll(by_province_);
  FreeAll(candidates_);
}

bool ProvinceIndex::Build(const RegionSection& section) {
  Clear();
  try {
    const std::string_view records = section.records;
    const std::size_t count = records.size() / format::kRegionRecordSize;
    const auto province_of = [&](std::size_t index) {
      const std::string_view names =
          records.substr(index * format::kRegionRecordSize, format::kNameAreaSize);
      return names.substr(0, names.find('\0'));
    };
    std::unordered_map<std::string_view, std::uint32_t> numbers;  // of the provinces
    std::vector<std::uint32_t> province_of_record(count);
    for (std::size_t index = 0; index < count; ++index) {
      const auto [at, added] =
          numbers.try_emplace(province_of(index), static_cast<std::uint32_t>(provinces_.size()));
      if (added) provinces_.push_back(at->first);
      province_of_record[index] = at->second;
    }
    province_starts_.assign(provinces_.size() + 1, 0);
    for (const std::uint32_t province : province_of_record) ++province_starts_[province + 1];
    for (std::size_t province = 0; province < provinces_.size(); ++province) {
      province_starts_[province + 1] += province_starts_[province];
    }
    std::vector<std::uint32_t> next(province_starts_.begin(), province_starts_.end() - 1);
    by_province_.resize(count);
    for (std::size_t index = 0; index < count; ++index) {
      by_province_[next[province_of_record[index]]++] = static_cast<std::uint32_t>(index);
    }
    candidates_.assign(count / 64 + 1, 0);
  } catch (const std::bad_alloc&) {
    Clear();
    return false;
  }
  built_ = true;
  return true;
}

RegionSearch ProvinceIndex::SearchStrictPlace(const RegionSection& section,
                                              const PlaceQuery& query) {
  // Marked, a bit a record, so that they are visited in file order.
  constexpr std::size_t kBits = 64;
  std::fill(candidates_.begin(), candidates_.end(), 0);
  for (std::size_t province = 0; province < provinces_.size(); ++province) {
    if (!Contains(query.province, provinces_[province])) continue;
    for (std::uint32_t at = province_starts_[province]; at < province_starts_[province + 1]; ++at) {
      const std::uint32_t index = by_province_[at];
      candidates_[index / kBits] |= std::uint64_t{1} << (index % kBits);
    }
  }
  const PlaceMatcher matcher(query);
  return SearchRegionsAt(
      section,
      [&](const auto& visit) {
        for (std::size_t word = 0; word < candidates_.size(); ++word) {
          for (std::uint64_t bits = candidates_[word]; bits != 0; bits &= bits - 1) {
            visit(word * kBits + static_cast<std::size_t>(std::countr_zero(bits)));
          }
        }
      },
      // Each candidate's province is contained in the query's, or empty:
      // only its city is left to match.
      [&](const char* record) { return matcher.CityMatches(record); });
}

}  // namespace guishudi
