#include "core/query/query_session.h"

#include <functional>
#include <memory_resource>
#include <new>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "core/format/prefix_slots.h"
#include "core/machine/counted_memory.h"
#include "core/query/every_prefix.h"
#include "core/query/extension_reader.h"
#include "core/query/province_index.h"
#include "core/query/query_modes.h"
#include "core/query/region_search.h"

namespace guishudi {

// A session's regions and places: the section read at the first scan, and
// every search's result and every prefix's place kept until what is kept
// reaches max_kept_bytes, so that a long run of distinct questions cannot
// grow without end. A read the system refused is kept nowhere: the next
// query reads again.
//
// What is kept is counted as it is allocated: the tables, their nodes and
// the shared places live in memory_, which refuses what would pass
// max_kept_bytes, and the texts of the searches and places kept are
// charged to it as their strings allocated them. Whatever is refused is
// answered and not kept; nothing kept changes half-way.
class QuerySession::Regions {
 public:
  Regions(const DataFile& db, std::size_t max_kept_bytes)
      : db_(db), own_memory_(std::in_place, max_kept_bytes), memory_(*own_memory_) {}
  Regions(const DataFile& db, CountedMemory& memory) : db_(db), memory_(memory) {}

  Found Place(const PlaceQuery& query) {
    // Both names, each with its length in front, and the strict flag.
    std::pmr::string key(std::to_string(query.province.size()));
    key.append(1, query.strict ? 's' : 'l').append(query.province).append(query.city);
    return Kept(places_, key, [&] {
      return Search([&](const auto& source) {
        if constexpr (std::is_same_v<std::decay_t<decltype(source)>, RegionSection>) {
          if (query.strict && index_.built()) return index_.SearchStrictPlace(source, query);
        }
        return SearchPlace(source, query);
      });
    });
  }
  Found Postcode(std::int32_t postcode) {
    return Kept(postcodes_, postcode, [&] {
      return Search([&](const auto& source) { return SearchPostcode(source, postcode); });
    });
  }
  Found AreaCode(std::int32_t area_code) {
    return Kept(area_codes_, area_code, [&] {
      return Search([&](const auto& source) { return SearchAreaCode(source, area_code); });
    });
  }

  // Most prefixes share their place with many others: each is looked up
  // once, then stands for the place kept under its text as stored, which
  // is found without decoding it.
  MobileFound Mobile(std::int32_t slot, std::int32_t prefix, bool strict) {
    if (const std::uint32_t id = places_kept_.IdOfSlot(strict, slot); id != 0) {
      return KeptPlace(id);
    }
    const PrefixPresence read = ReadStoredMobilePrefix(db_, prefix, stored_);
    if (!read.status.ok() || !read.present) return {read.status, nullptr, {}, {}};
    if (const std::uint32_t id = places_kept_.IdOfText(strict, stored_.bytes()); id != 0) {
      places_kept_.Remember(strict, slot, id);
      return KeptPlace(id);
    }
    MobilePlace place = MakeMobilePlace(stored_.Decode(), strict);
    Found regions = Place(place.query);
    if (!regions.owner) {
      const std::uint32_t id =
          places_kept_.Keep(strict, stored_.bytes(), place, regions.search, regions.status);
      if (id != 0) {
        places_kept_.Remember(strict, slot, id);
        return KeptPlace(id);
      }
    }
    SessionRef<MobilePlace> unkept = HeldPart(std::move(place));
    const MobilePlace* found = &*unkept;
    return {FileError::kOk, found, std::move(unkept), std::move(regions)};
  }

  [[nodiscard]] const KeptPlaces& places_kept() const { return places_kept_; }

  void KeepEveryPrefix(bool strict, const std::function<void(const KeptMobile&)>& kept) {
    guishudi::KeepEveryPrefix(
        db_, places_kept_, strict,
        [&](std::int32_t slot, std::int32_t prefix) { return Mobile(slot, prefix, strict); }, kept);
  }

 private:
  // A kept place found without a look at the place or its search: the
  // front end that keeps what it made of the place needs neither again.
  MobileFound KeptPlace(std::uint32_t id) const {
    const KeptPlaces::Entry& kept = places_kept_.At(id);
    return {FileError::kOk, kept.place.get(), {}, {kept.regions, kept.status, {}}, id};
  }

  // Runs a scan on the held section, or on the file when none is held. A
  // section whose read the system refused is read again next time.
  template <typename Scan>
  RegionSearch Search(const Scan& scan) {
    if (!section_looked_at_ || (section_ && section_->status.system_error())) {
      section_looked_at_ = true;
      section_.reset();
      RegionSection section = ReadRegionSection(db_, QuerySession::kMaxHeldSectionBytes);
      if (!section.too_large) section_ = std::move(section);
      // Filed by province as far as what is kept allows.
      if (section_ && section_->status.ok()) {
        static_cast<void>(index_.Build(*section_));
      } else {
        index_.Clear();
      }
    }
    return section_ ? scan(*section_) : scan(db_);
  }

  template <typename Map, typename Key, typename Find>
  Found Kept(Map& kept, const Key& key, const Find& find) {
    if (const auto found = kept.find(key); found != kept.end()) {
      return {&found->second, found->second.status, {}};
    }
    RegionSearch result = find();
    if (result.status.system_error()) return Unkept(std::move(result));
    const std::size_t texts = TextBytes(result);
    if (!memory_.Charge(texts)) return Unkept(std::move(result));
    RegionSearch* search = nullptr;
    try {
      // An empty node first, so that a refused one leaves the search whole.
      search = &kept.try_emplace(key).first->second;
    } catch (const std::bad_alloc&) {
      memory_.Release(texts);
      return Unkept(std::move(result));
    }
    *search = std::move(result);
    return {search, search->status, {}};
  }

  template <typename Key>
  using KeptSearches = std::pmr::unordered_map<Key, RegionSearch>;

  const DataFile& db_;
  std::optional<CountedMemory> own_memory_;  // when the session was given none
  CountedMemory& memory_;                    // what is kept below; declared first, given back last
  bool section_looked_at_ = false;
  std::optional<RegionSection> section_;
  ProvinceIndex index_{&memory_};  // of section_
  KeptSearches<std::pmr::string> places_{&memory_};
  KeptSearches<std::int32_t> postcodes_{&memory_};
  KeptSearches<std::int32_t> area_codes_{&memory_};
  KeptPlaces places_kept_{memory_};
  format::StoredPrefixText stored_;  // the text of the prefix looked for
};

QuerySession::QuerySession(const DataFile& db, std::size_t max_kept_bytes)
    : db_(db), regions_(std::make_unique<Regions>(db, max_kept_bytes)) {}
QuerySession::QuerySession(const DataFile& db, CountedMemory& kept)
    : db_(db), regions_(std::make_unique<Regions>(db, kept)) {}
QuerySession::~QuerySession() = default;

QueryAnswer QuerySession::Ask(QueryMode mode, std::string_view input, bool strict) {
  return AnswerQuery(db_, *regions_, mode, input, strict);
}

QueryAnswer QuerySession::NotAMobileNumber() const {
  if (!db_.Usable()) return {};
  const ExtensionProbe probe = ProbeExtension(db_);
  return Noticed(BadMobileNotice(probe.status.ok() && probe.present));
}

void QuerySession::KeepEveryPrefix(bool strict,
                                   const std::function<void(const KeptMobile&)>& kept) {
  if (db_.Usable()) regions_->KeepEveryPrefix(strict, kept);
}

KeptMobileDoor QuerySession::KeptMobiles(bool strict) const {
  return {db_, regions_->places_kept(), strict};
}

}  // namespace guishudi
