#include "core/query/query.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <memory_resource>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "core/format/address_extension.h"
#include "core/format/address_format.h"
#include "core/format/extension_texts.h"
#include "core/format/gbk_texts.h"
#include "core/format/little_endian.h"
#include "core/format/prefix_slots.h"
#include "core/format/text.h"
#include "core/machine/cache_line.h"
#include "core/machine/counted_memory.h"
#include "core/machine/large_memory.h"
#include "core/query/extension_reader.h"
#include "core/query/place_match.h"
#include "core/query/region_search.h"

namespace guishudi {
namespace {

// A place the session keeps: shared, and never changed once made, in a
// block of the session's counted memory.
using PlaceResult = std::shared_ptr<const MobilePlace>;

// What a search's and a place's texts took of the heap, as allocated.
std::size_t TextBytes(const RegionSearch& search) {
  return AllocatedBytes(search.text) + search.records.allocated_bytes();
}
std::size_t TextBytes(const MobilePlace& place) {
  const auto optional = [](const std::optional<std::string>& s) {
    return s ? AllocatedBytes(*s) : 0;
  };
  return optional(place.text.place_name) + optional(place.text.card_type) +
         AllocatedBytes(place.query.province) + AllocatedBytes(place.query.city) +
         AllocatedBytes(place.lines);
}

// A part no session keeps, held by the answer, with what it takes as
// allocated: its block (the part and the shared count), and its texts.
template <typename T>
SessionRef<T> HeldPart(T part) {
  std::size_t block = 0;
  std::shared_ptr<const T> held =
      std::allocate_shared<T>(NotingAllocator<T>(&block), std::move(part));
  const std::size_t texts = TextBytes(*held);
  return SessionRef<T>::Held(std::move(held), block + texts);
}

Notice EmptyInputNotice() {
  return {std::string(gbk::kEmptyInputText), std::string(gbk::kEmptyInputCaption),
          NoticeIcon::kInformation};
}

// A prefix the open file has no block for. A file with the extension
// answers every block from 130 to 199.
Notice BadMobileNotice(bool extended) {
  return {std::string(extended ? gbk::kExtendedBadMobileText : gbk::kBadMobileText),
          std::string(gbk::kBadMobileCaption), NoticeIcon::kWarning};
}

QueryAnswer Noticed(Notice notice) {
  QueryAnswer answer;
  answer.kind = QueryOutcome::Kind::kNotice;
  answer.notice = std::move(notice);
  return answer;
}

// A search as a query found it: kept by the session, or held by owner.
// Its status stands beside it, so that a search kept answers without a
// look at it.
struct Found {
  const RegionSearch* search = nullptr;
  ReadStatus status;
  SessionRef<RegionSearch> owner;
};

QueryAnswer FromSearch(Found found) {
  if (!found.status.ok()) return Noticed(ReadErrorNotice(found.status));
  QueryAnswer answer;
  answer.kind = QueryOutcome::Kind::kResult;
  answer.regions =
      found.owner ? std::move(found.owner) : SessionRef<RegionSearch>::Kept(*found.search);
  return answer;
}

Found Unkept(RegionSearch search) {
  SessionRef<RegionSearch> held = HeldPart(std::move(search));
  const RegionSearch* found = &*held;
  return {found, found->status, std::move(held)};
}

// The three region scans a query can ask for, each given the source it
// scans: the file itself, or a section already in memory.
template <typename Source>
RegionSearch SearchPlace(const Source& source, const PlaceQuery& query) {
  const PlaceMatcher matcher(query);
  return SearchRegions(source, [&](const char* record) { return matcher.Matches(record); });
}

template <typename Source>
RegionSearch SearchPostcode(const Source& source, std::int32_t postcode) {
  return SearchRegions(source, [&](const char* record) {
    return DecodeFixed32(record + format::kPostcodeOffset) == postcode;
  });
}

template <typename Source>
RegionSearch SearchAreaCode(const Source& source, std::int32_t area_code) {
  return SearchRegions(source, [&](const char* record) {
    return DecodeFixed16(record + format::kAreaCodeOffset) == area_code;
  });
}

// What the mobile lookup makes of a prefix text.
MobilePlace MakeMobilePlace(format::PrefixText text, bool strict) {
  PlaceQuery query = PlaceQueryFromPlaceName(text.place_name.value_or(""), strict);
  std::string lines = MobilePlaceLines(text);
  return MobilePlace{std::move(text), std::move(query), std::move(lines)};
}

// The place of a prefix and its regions; status says why there is none,
// and a missing place with status kOk that the file has no block for it.
struct MobileFound {
  ReadStatus status;  // of the prefix text's read
  const MobilePlace* place = nullptr;
  SessionRef<MobilePlace> place_owner;  // holds the place when the session does not keep it
  Found regions;
  std::uint32_t place_id = 0;  // not 0 when the session keeps the place
};

// A single query's regions: read afresh from the file, nothing kept.
class FreshRegions {
 public:
  explicit FreshRegions(const DataFile& db) : db_(db) {}
  Found Place(const PlaceQuery& query) { return Fresh(SearchPlace(db_, query)); }
  Found Postcode(std::int32_t postcode) { return Fresh(SearchPostcode(db_, postcode)); }
  Found AreaCode(std::int32_t area_code) { return Fresh(SearchAreaCode(db_, area_code)); }
  MobileFound Mobile(std::int32_t /*slot*/, std::int32_t prefix, bool strict) {
    PrefixRead read = ReadMobilePrefix(db_, prefix);
    if (!read.status.ok() || !read.present) return {read.status, nullptr, {}, {}};
    SessionRef<MobilePlace> place = HeldPart(MakeMobilePlace(std::move(read.text), strict));
    Found regions = Place(place->query);
    const MobilePlace* found = &*place;
    return {FileError::kOk, found, std::move(place), std::move(regions)};
  }

 private:
  static Found Fresh(RegionSearch search) { return Unkept(std::move(search)); }

  const DataFile& db_;
};

// The mobile lookup: place name and card type of the first seven digits,
// then the regions of that place.
template <typename Regions>
QueryAnswer LookUpMobile(const DataFile& db, Regions& regions, std::string_view input,
                         bool strict) {
  const std::string_view number = Trim(input);
  if (number.size() < format::kPrefixDigits) {
    return Noticed({std::string(gbk::kTooShortMobileText), {}, NoticeIcon::kNone});
  }
  const std::int32_t prefix = ReadIntegerOr(number.substr(0, format::kPrefixDigits), 0);
  const std::optional<std::int32_t> slot = format::PrefixSlot(prefix);
  if (!slot) {
    // Outside every block: the notice names the blocks this file answers.
    const ExtensionProbe probe = ProbeExtension(db);
    return Noticed(BadMobileNotice(probe.status.ok() && probe.present));
  }
  MobileFound found = regions.Mobile(*slot, prefix, strict);
  if (!found.status.ok()) return Noticed(ReadErrorNotice(found.status));
  // A prefix of the extension's blocks in a file without the extension.
  if (found.place == nullptr) return Noticed(BadMobileNotice(/*extended=*/false));

  QueryAnswer answer = FromSearch(std::move(found.regions));
  if (answer.kind != QueryOutcome::Kind::kResult) return answer;
  answer.number = number;
  answer.prefix = prefix;
  answer.place = found.place_owner ? std::move(found.place_owner)
                                   : SessionRef<MobilePlace>::Kept(*found.place, found.place_id);
  return answer;
}

template <typename Regions>
QueryAnswer Run(const DataFile& db, Regions& regions, QueryMode mode, std::string_view input,
                bool strict) {
  if (!db.Usable()) return {};
  input = CutToInputField(input);
  if (Trim(input).empty()) return Noticed(EmptyInputNotice());

  switch (mode) {
    case QueryMode::kPlaceName:
      return FromSearch(regions.Place(PlaceQueryFromInput(Trim(input), strict)));
    case QueryMode::kPostcode:
      // Read as typed, untrimmed: "350000 " is not a postcode.
      return FromSearch(regions.Postcode(ReadIntegerOr(input, 0)));
    case QueryMode::kAreaCode:
      return FromSearch(regions.AreaCode(ReadIntegerOr(input, 0)));
    case QueryMode::kMobile:
      break;
  }
  return LookUpMobile(db, regions, input, strict);
}

// Room for one more element of a vector, its room doubled when full: made
// before a change that must not fail half-way.
template <typename Vector>
void RoomForOneMore(Vector& v) {
  if (v.size() == v.capacity()) v.reserve(std::max<std::size_t>(16, 2 * v.capacity()));
}

// Gives back what a vector of counted memory holds.
template <typename Vector>
void FreeAll(Vector& v) {
  Vector(v.get_allocator()).swap(v);
}

}  // namespace

QueryMode QueryModeOfIndex(int index) {
  switch (index) {
    case 1:
      return QueryMode::kPlaceName;
    case 2:
      return QueryMode::kPostcode;
    case 3:
      return QueryMode::kAreaCode;
    default:
      return QueryMode::kMobile;
  }
}

std::string_view CutToInputField(std::string_view gbk) {
  return CutToWholeCharacters(gbk, kMaxInputSize);
}

namespace {

// The ids of the kept places by their keys, for the look every new prefix
// makes: open addressing in a table of a power of two, each entry the key's
// hash beside its id, so that a look costs a probe or two of one small
// table and one comparison of the key it finds, with no division and no
// chain of nodes to follow. The keys lie back to back in one text. All of
// it is in memory, the session's counted memory.
class PlaceIds {
 private:
  // Eight bytes, so that the table of the ten thousand texts of a full
  // database stays small enough to be found in the cache.
  struct Entry {
    std::uint32_t tag = 0;  // the hash's high half; its low bits are where it stands
    std::uint32_t id = 0;   // 0: empty
  };

 public:
  explicit PlaceIds(std::pmr::memory_resource* memory)
      : entries_(memory), keys_(memory), key_ends_(memory) {}

  // The id kept under key, or 0.
  [[nodiscard]] std::uint32_t Find(std::string_view key) const {
    if (entries_.empty()) return 0;
    const std::uint64_t hash = Hash(key);
    for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
      const Entry& entry = entries_[at];
      if (entry.id == 0) return 0;
      if (entry.tag == Tag(hash) && Key(entry.id) == key) return entry.id;
    }
  }

  // Makes the room Add needs for a key of key_size bytes; std::bad_alloc,
  // with what is kept unchanged, when memory refuses it.
  void RoomFor(std::size_t key_size) {
    if ((key_ends_.size() + 1) * 2 > entries_.size()) Grow();
    keys_.reserve(keys_.size() + key_size);  // doubles when it grows
    RoomForOneMore(key_ends_);
  }

  // REQUIRES: RoomFor(key.size()) since the last Add; id is the number of
  // keys added so far, plus one.
  void Add(std::string_view key, std::uint32_t id) {
    keys_.append(key);
    key_ends_.push_back(static_cast<std::uint32_t>(keys_.size()));
    Place(Hash(key), id);
  }

 private:
  // Eight bytes at a time, each word mixed in by a multiplication, and the
  // whole mixed once more so that the low bits, which pick the entry,
  // depend on every byte: a key is a few dozen bytes, and a general hash
  // of bytes spent twice as much on it as the look that follows.
  static std::uint64_t Hash(std::string_view key) {
    constexpr std::uint64_t kOdd = 0x9e3779b97f4a7c15;
    std::uint64_t hash = key.size() * kOdd;
    while (key.size() >= sizeof(std::uint64_t)) {
      std::uint64_t word = 0;
      std::memcpy(&word, key.data(), sizeof word);
      hash = (hash ^ word) * kOdd;
      key.remove_prefix(sizeof word);
    }
    std::uint64_t rest = 0;
    for (std::size_t at = 0; at < key.size(); ++at) {
      rest |= std::uint64_t{static_cast<unsigned char>(key[at])} << (8 * at);
    }
    hash = (hash ^ rest) * kOdd;
    hash ^= hash >> 29;
    hash *= 0xbf58476d1ce4e5b9;
    return hash ^ (hash >> 32);
  }
  static std::uint32_t Tag(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 32); }

  [[nodiscard]] std::string_view Key(std::uint32_t id) const {
    const std::uint32_t begin = id == 1 ? 0 : key_ends_[id - 2];
    return std::string_view(keys_).substr(begin, key_ends_[id - 1] - begin);
  }

  void Place(std::uint64_t hash, std::uint32_t id) {
    std::size_t at = hash & mask_;
    while (entries_[at].id != 0) at = (at + 1) & mask_;
    entries_[at] = {Tag(hash), id};
  }

  void Grow() {
    entries_.assign(std::max<std::size_t>(64, entries_.size() * 2), Entry{});
    mask_ = entries_.size() - 1;
    for (std::uint32_t id = 1; id <= key_ends_.size(); ++id) Place(Hash(Key(id)), id);
  }

  std::pmr::vector<Entry> entries_;
  std::size_t mask_ = 0;
  std::pmr::string keys_;                     // every key, back to back, by id
  std::pmr::vector<std::uint32_t> key_ends_;  // where key id ends in keys_, by id - 1
};

}  // namespace

// The id of the place kept for each prefix slot (format::PrefixSlot), 0 for none.
// Room for every slot is taken at once and zeroed by the system as each
// page of it is first touched, in large pages where it offers them: a run
// of a few numbers touches a few pages of it, and a run that meets every
// prefix takes the 2.8 MB in a few faults, not 700.
class SlotPlaces {
 public:
  static constexpr auto kSlots = static_cast<std::size_t>(format::kPrefixSlotCount);
  static constexpr std::size_t kBytes = kSlots * sizeof(std::uint32_t);

  [[nodiscard]] bool taken() const { return ids_ != nullptr; }
  // False when the room cannot be had.
  bool Take() {
    memory_ = LargeMemory::Take(kBytes);
    ids_ = reinterpret_cast<std::uint32_t*>(memory_.data());
    return taken();
  }
  // REQUIRES: taken(), slot < kSlots.
  [[nodiscard]] const std::uint32_t& operator[](std::size_t slot) const { return ids_[slot]; }
  void Set(std::size_t slot, std::uint32_t id) { ids_[slot] = id; }

 private:
  LargeMemory memory_;
  std::uint32_t* ids_ = nullptr;
};

namespace {

// What a walk finds of extension prefix `number` in a file held in memory:
// the offset of its text record, where its page entry lies plainly in the
// file and points into the extension's body; kUnknownRecord for a prefix
// the extension does not list (its text is empty); 0 where the walk cannot
// tell.
constexpr std::uint32_t kUnknownRecord = ~std::uint32_t{0};
std::uint32_t RecordOf(std::string_view image, const ExtensionPages& pages, std::int32_t number) {
  const std::int64_t page =
      pages.pages[static_cast<std::size_t>(number / format::kPrefixesPerPage)];
  if (page == 0) return kUnknownRecord;
  const std::int64_t entry = page + format::PageEntryOffset(number % format::kPrefixesPerPage);
  if (entry + format::kIndexEntrySize > static_cast<std::int64_t>(image.size())) return 0;
  const std::int32_t record = DecodeFixed32(image.data() + entry);
  if (record == 0) return kUnknownRecord;
  return record >= pages.body_start ? static_cast<std::uint32_t>(record) : 0;
}

// The place kept for each text record of the extension met in a walk: the
// same record is the same stored text, so its place needs no second look.
// Open addressing on the record's offset (kUnknownRecord for the empty
// text), never 0.
class RecordPlaces {
 public:
  // The id kept for record, or 0.
  [[nodiscard]] std::uint32_t Find(std::uint32_t record) const {
    if (record == 0 || entries_.empty()) return 0;
    for (std::size_t at = Start(record);; at = (at + 1) & mask_) {
      if (entries_[at].record == record) return entries_[at].id;
      if (entries_[at].record == 0) return 0;
    }
  }

  void Add(std::uint32_t record, std::uint32_t id) {
    if ((count_ + 1) * 2 > entries_.size()) Grow();
    Place({record, id});
    ++count_;
  }

 private:
  struct Entry {
    std::uint32_t record = 0;
    std::uint32_t id = 0;
  };

  [[nodiscard]] std::size_t Start(std::uint32_t record) const {
    return static_cast<std::size_t>((std::uint64_t{record} * 0x9e3779b97f4a7c15) >> 32) & mask_;
  }

  void Place(Entry entry) {
    std::size_t at = Start(entry.record);
    while (entries_[at].record != 0) at = (at + 1) & mask_;
    entries_[at] = entry;
  }

  void Grow() {
    std::vector<Entry> old = std::move(entries_);
    entries_.assign(std::max<std::size_t>(1024, old.size() * 2), Entry{});
    mask_ = entries_.size() - 1;
    for (const Entry& entry : old) {
      if (entry.record != 0) Place(entry);
    }
  }

  std::vector<Entry> entries_;
  std::size_t mask_ = 0;
  std::size_t count_ = 0;
};

}  // namespace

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
  Regions(const DataFile& db, std::size_t max_kept_bytes) : db_(db), memory_(max_kept_bytes) {
    // Room for the longest key, so that a look never allocates.
    key_.reserve(1 + format::kMaxPrefixTextSize);
  }

  Found Place(const PlaceQuery& query) {
    // Both names, each with its length in front, and the strict flag.
    std::pmr::string key(std::to_string(query.province.size()));
    key.append(1, query.strict ? 's' : 'l').append(query.province).append(query.city);
    return Kept(places_, key, [&] {
      return Search([&](const auto& source) {
        if constexpr (std::is_same_v<std::decay_t<decltype(source)>, RegionSection>) {
          if (query.strict && indexed_) return SearchStrictPlace(source, query);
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
  MobileFound Mobile(std::int32_t prefix_slot, std::int32_t prefix, bool strict) {
    SlotPlaces& ids = slot_places_[strict ? 1 : 0];
    const auto slot = static_cast<std::size_t>(prefix_slot);
    if (ids.taken() && ids[slot] != 0) return KeptPlace(ids[slot]);

    const PrefixPresence read = ReadStoredMobilePrefix(db_, prefix, stored_);
    if (!read.status.ok() || !read.present) return {read.status, nullptr, {}, {}};
    // The strict flag, then the bytes: the same text asked the other way
    // searches other regions.
    key_.assign(1, strict ? 's' : 'l').append(stored_.bytes());
    if (const std::uint32_t found = place_ids_.Find(key_); found != 0) {
      Remember(ids, slot, found);
      return KeptPlace(found);
    }
    MobilePlace place = MakeMobilePlace(stored_.Decode(), strict);
    Found regions = Place(place.query);
    if (!regions.owner) {
      if (const std::uint32_t id = KeepPlace(place, regions); id != 0) {
        Remember(ids, slot, id);
        return KeptPlace(id);
      }
    }
    SessionRef<MobilePlace> unkept = HeldPart(std::move(place));
    const MobilePlace* found = &*unkept;
    return {FileError::kOk, found, std::move(unkept), std::move(regions)};
  }

  // The kept place of an id, as FindKept looks at it.
  [[nodiscard]] const void* KeptPlaceAt(std::uint32_t id) const { return &places_kept_[id - 1]; }

  // Where the id of the place of a prefix slot is kept, or nothing when it
  // is not (slot -1: a prefix of no block).
  [[nodiscard]] const std::uint32_t* KeptId(std::int32_t slot, bool strict) const {
    const SlotPlaces& ids = slot_places_[strict ? 1 : 0];
    if (slot < 0 || !ids.taken()) return nullptr;
    return &ids[static_cast<std::size_t>(slot)];
  }

  // The parts of the answer of a kept place to a number of the looked-up
  // prefix, with no read; false when the session has not met the prefix
  // yet or found no regions for it.
  [[nodiscard]] bool FindKept(QuerySession::MobileLook look, bool strict,
                              QuerySession::KeptMobile& found) const {
    const std::int32_t prefix = look.prefix;
    const std::uint32_t* kept_id = KeptId(look.slot, strict);
    if (kept_id == nullptr || *kept_id == 0) return false;
    const std::uint32_t id = *kept_id;
    const Places& kept = places_kept_[id - 1];
    if (!kept.status.ok()) return false;
    found.place = kept.place.get();
    found.regions = kept.regions;
    found.place_key = id;
    found.prefix = prefix;
    return true;
  }

  void KeepEveryPrefix(bool strict,
                       const std::function<void(const QuerySession::KeptMobile&)>& kept) {
    const ExtensionProbe probe = ProbeExtension(db_);
    const bool extended = probe.status.ok() && probe.present;
    const std::int32_t slots =
        format::kCompletePrefixCount + (extended ? format::kExtensionPrefixCount : 0);
    SlotPlaces& ids = slot_places_[strict ? 1 : 0];
    // A file held in memory is walked where it lies plainly: a prefix whose
    // stored text is that of a place kept already needs no read, and one of
    // the extension whose text record was met before not even a look at
    // its text. Whatever the walk cannot take as plain is read as a query
    // reads it, with every check.
    const std::string_view image = db_.Image();
    const format::PlainPrefixTexts texts(image);
    const ExtensionPages pages =
        extended && !image.empty() ? ReadExtensionPages(db_) : ExtensionPages{};
    const bool walk_pages = pages.status.ok() && pages.present;
    RecordPlaces record_places;
    for (std::int32_t slot = 0; slot < slots; ++slot) {
      const auto at = static_cast<std::size_t>(slot);
      if (ids.taken() && ids[at] != 0) continue;
      std::uint32_t record = 0;
      if (ids.taken() && slot < format::kCompletePrefixCount) {
        if (const std::optional<std::string_view> text = texts.Text(slot)) {
          key_.assign(1, strict ? 's' : 'l').append(*text);
          if (const std::uint32_t id = place_ids_.Find(key_); id != 0) {
            ids.Set(at, id);
            continue;
          }
        }
      } else if (ids.taken() && walk_pages) {
        record = RecordOf(image, pages, slot - format::kCompletePrefixCount);
        if (const std::uint32_t id = record_places.Find(record); id != 0) {
          ids.Set(at, id);
          continue;
        }
      }
      const std::optional<std::int32_t> prefix = format::PrefixOfSlot(slot);
      const std::size_t places_before = places_kept_.size();
      const MobileFound found = Mobile(slot, *prefix, strict);
      // Full, or a read refused: the queries find the rest.
      if (!found.status.ok() || found.place_owner || found.regions.owner) return;
      if (record != 0 && found.place_id != 0) record_places.Add(record, found.place_id);
      if (kept && places_kept_.size() > places_before) {
        QuerySession::KeptMobile made;
        if (FindKept({*prefix, slot}, strict, made)) kept(made);
      }
    }
  }

  [[nodiscard]] std::size_t kept_bytes() const { return memory_.used(); }

 private:
  // A kept place and its search (kept too), by place id - 1.
  struct Places {
    PlaceResult place;
    const RegionSearch* regions;
    ReadStatus status;
  };

  // A kept place found without a look at the place or its search: the
  // front end that keeps what it made of the place needs neither again.
  MobileFound KeptPlace(std::uint32_t id) const {
    const Places& kept = places_kept_[id - 1];
    return {FileError::kOk, kept.place.get(), {}, {kept.regions, kept.status, {}}, id};
  }

  // Keeps a place found with its kept search under key_, and gives its id;
  // 0, keeping nothing, when what it takes would pass the bound.
  std::uint32_t KeepPlace(MobilePlace& place, const Found& regions) {
    const std::size_t texts = TextBytes(place);
    if (!memory_.Charge(texts)) return 0;
    try {
      RoomForOneMore(places_kept_);
      place_ids_.RoomFor(key_.size());
      PlaceResult kept = std::allocate_shared<MobilePlace>(
          std::pmr::polymorphic_allocator<MobilePlace>(&memory_), std::move(place));
      places_kept_.push_back({std::move(kept), regions.search, regions.status});
    } catch (const std::bad_alloc&) {
      memory_.Release(texts);
      return 0;
    }
    const auto id = static_cast<std::uint32_t>(places_kept_.size());
    place_ids_.Add(key_, id);
    return id;
  }

  // The slot tables are counted as what they ask the system for.
  void Remember(SlotPlaces& ids, std::size_t slot, std::uint32_t id) {
    if (!ids.taken()) {
      if (!memory_.Charge(SlotPlaces::kBytes)) return;
      if (!ids.Take()) {
        memory_.Release(SlotPlaces::kBytes);
        return;
      }
    }
    ids.Set(slot, id);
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
      IndexSection();
    }
    return section_ ? scan(*section_) : scan(db_);
  }

  // Files the held section's records by their province, as far as what is
  // kept allows (four bytes a record, and a bit a record for a search's
  // candidates, and the provinces themselves).
  void IndexSection() {
    indexed_ = false;
    FreeIndex();
    if (!section_ || !section_->status.ok()) return;
    try {
      BuildIndex();
      indexed_ = true;
    } catch (const std::bad_alloc&) {
      FreeIndex();
    }
  }

  void FreeIndex() {
    FreeAll(provinces_);
    FreeAll(province_starts_);
    FreeAll(by_province_);
    FreeAll(candidates_);
  }

  void BuildIndex() {
    const std::string_view records = section_->records;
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
  }

  // A strict place search of the held section that looks only at the
  // records it may find: those whose province (empty, or) lies in its own,
  // each province of the section looked at once instead of at every record.
  RegionSearch SearchStrictPlace(const RegionSection& section, const PlaceQuery& query) {
    // Marked, a bit a record, so that they are visited in file order.
    constexpr std::size_t kBits = 64;
    std::fill(candidates_.begin(), candidates_.end(), 0);
    for (std::size_t province = 0; province < provinces_.size(); ++province) {
      if (!Contains(query.province, provinces_[province])) continue;
      for (std::uint32_t at = province_starts_[province]; at < province_starts_[province + 1];
           ++at) {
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
  CountedMemory memory_;  // what is kept below; declared first, given back last
  bool section_looked_at_ = false;
  std::optional<RegionSection> section_;
  // The held section's record indices by their province: the provinces met,
  // each with its records in file order from province_starts_[its number].
  bool indexed_ = false;
  std::pmr::vector<std::string_view> provinces_{&memory_};  // in section_'s records
  std::pmr::vector<std::uint32_t> province_starts_{&memory_};
  std::pmr::vector<std::uint32_t> by_province_{&memory_};
  // Of the strict place search being made, a bit each.
  std::pmr::vector<std::uint64_t> candidates_{&memory_};
  KeptSearches<std::pmr::string> places_{&memory_};
  KeptSearches<std::int32_t> postcodes_{&memory_};
  KeptSearches<std::int32_t> area_codes_{&memory_};
  SlotPlaces slot_places_[2];        // loose, strict
  PlaceIds place_ids_{&memory_};     // by the strict flag and the stored text
  format::StoredPrefixText stored_;  // the text of the prefix looked for
  std::string key_;                  // its key in place_ids_
  std::pmr::vector<Places> places_kept_{&memory_};
};

QuerySession::QuerySession(const DataFile& db, std::size_t max_kept_bytes)
    : db_(db), regions_(std::make_unique<Regions>(db, max_kept_bytes)) {}
QuerySession::~QuerySession() = default;

QueryOutcome QuerySession::Run(QueryMode mode, std::string_view input, bool strict) {
  return Ask(mode, input, strict).Outcome();
}

QueryAnswer QuerySession::Ask(QueryMode mode, std::string_view input, bool strict) {
  return guishudi::Run(db_, *regions_, mode, input, strict);
}

std::optional<QueryAnswer> QuerySession::KeptMobileAnswer(std::string_view number,
                                                          bool strict) const {
  KeptMobile found;
  if (!FindKeptMobile(LookMobile(number), strict, found)) return std::nullopt;
  QueryAnswer answer;
  answer.kind = QueryOutcome::Kind::kResult;
  answer.number = number;
  answer.prefix = found.prefix;
  answer.place = SessionRef<MobilePlace>::Kept(*found.place, found.place_key);
  answer.regions = SessionRef<RegionSearch>::Kept(*found.regions);
  return answer;
}

QuerySession::MobileLook QuerySession::LookMobile(std::string_view number) {
  return LookPrefix(format::PrefixOfDigits(number));
}

QuerySession::MobileLook QuerySession::LookPrefix(std::int32_t prefix) {
  return {prefix, format::PrefixSlot(prefix).value_or(-1)};
}

bool QuerySession::FindKeptMobile(MobileLook look, bool strict, KeptMobile& found) const {
  return db_.Usable() && regions_->FindKept(look, strict, found);
}

void QuerySession::PrefetchMobile(MobileLook look, bool strict) const {
  if (const std::uint32_t* id = regions_->KeptId(look.slot, strict)) PrefetchToRead(id);
}

void QuerySession::PrefetchKeptMobile(MobileLook look, bool strict) const {
  const std::uint32_t* id = regions_->KeptId(look.slot, strict);
  if (id != nullptr && *id != 0) PrefetchToRead(regions_->KeptPlaceAt(*id));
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

std::size_t QuerySession::KeptBytes() const { return regions_->kept_bytes(); }

QueryOutcome QueryAnswer::Outcome() const {
  switch (kind) {
    case QueryOutcome::Kind::kNothing:
      return QueryOutcome::Nothing();
    case QueryOutcome::Kind::kNotice:
      return QueryOutcome::ShowNotice(notice);
    case QueryOutcome::Kind::kResult:
      break;
  }
  if (!place) return QueryOutcome::Result(regions->text);
  std::string text = MobileNumberLine(number);
  text.append(place->lines).append(regions->text);
  return QueryOutcome::Result(std::move(text));
}

std::string MobileHeader(std::string_view number, const format::PrefixText& text) {
  return MobileNumberLine(number) + MobilePlaceLines(text);
}

NumberLineParts MobileNumberLineParts() { return {gbk::kMobileHeader, "\r\n"}; }

std::string MobileNumberLine(std::string_view number) {
  const NumberLineParts parts = MobileNumberLineParts();
  std::string line;
  line.append(parts.before).append(number).append(parts.after);
  return line;
}

std::string MobilePlaceLines(const format::PrefixText& text) {
  std::string lines;
  const auto& place = text.place_name;
  const auto& card_type = text.card_type;
  lines.append(gbk::kPlaceHeader).append(place ? *place : gbk::kUnknown).append("\r\n");
  lines.append(gbk::kCardTypeHeader).append(card_type ? *card_type : gbk::kUnknown).append("\r\n");
  lines.append("\r\n");
  return lines;
}

QueryOutcome RunQuery(const DataFile& db, QueryMode mode, std::string_view input, bool strict) {
  FreshRegions regions(db);
  return Run(db, regions, mode, input, strict).Outcome();
}

}  // namespace guishudi
