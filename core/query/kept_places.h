// The places a session keeps, by prefix: each place found once, under its
// text as stored, and the slot of every prefix (format::PrefixSlot) that
// has it pointing at it. The door a batch answers most of its numbers
// through: a look at the slot's id, then at the place kept there, both of
// which may be asked of memory ahead (Prefetch) before the look (Find).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <optional>
#include <string>
#include <string_view>

#include "core/file/data_file.h"
#include "core/format/prefix_slots.h"
#include "core/machine/counted_memory.h"
#include "core/machine/large_memory.h"
#include "core/query/address_reader.h"
#include "core/query/id_table.h"
#include "core/query/query.h"
#include "core/query/region_search.h"

namespace guishudi {

// A number as the door looks it up: its prefix and the prefix's slot
// (-1: no block holds the prefix), found once for a Find and the
// Prefetches before it.
struct MobileLook {
  std::int32_t prefix = 0;
  std::int32_t slot = -1;

  [[nodiscard]] static MobileLook OfPrefix(std::int32_t prefix) {
    return {prefix, format::PrefixSlot(prefix).value_or(-1)};
  }
  // REQUIRES: number starts with format::kPrefixDigits ASCII digits.
  [[nodiscard]] static MobileLook OfDigits(std::string_view number) {
    return OfPrefix(format::PrefixOfDigits(number));
  }
};

// A place a session keeps, found for a prefix, with its regions: what the
// mobile lookup of any number of that prefix answers. A handle to what the
// session keeps, valid as long as the session lives; later queries never
// change what it reads.
class KeptMobile {
 public:
  [[nodiscard]] const MobilePlace& place() const { return *place_; }
  [[nodiscard]] const RegionSearch& regions() const { return *regions_; }
  // The place's key, counted from 1: every answer of the session from the
  // same place has it (SessionRef::key).
  [[nodiscard]] std::uint32_t key() const { return key_; }
  // The prefix it was found for.
  [[nodiscard]] std::int32_t prefix() const { return prefix_; }

  // The answer Ask gives for number, a mobile number of that prefix, its
  // parts kept by the session. number is not copied.
  [[nodiscard]] QueryAnswer Answer(std::string_view number) const;

 private:
  friend class KeptPlaces;
  KeptMobile(const MobilePlace& place, const RegionSearch& regions, std::uint32_t key,
             std::int32_t prefix)
      : place_(&place), regions_(&regions), key_(key), prefix_(prefix) {}

  const MobilePlace* place_;
  const RegionSearch* regions_;
  std::uint32_t key_;
  std::int32_t prefix_;
};

// The kept places, for both ways of matching (loose, strict), in the
// session's counted memory: the slot tables are charged as what they ask
// the system for, the places and their ids as allocated. What memory
// refuses is not kept; nothing kept changes half-way.
class KeptPlaces {
 public:
  // A place kept and its regions, by id - 1.
  struct Entry {
    std::shared_ptr<const MobilePlace> place;
    const RegionSearch* regions;
    ReadStatus status;  // of the regions' search
  };

  explicit KeptPlaces(CountedMemory& memory);

  // The id of the place kept for slot, 0 for none.
  // REQUIRES: 0 <= slot < format::kPrefixSlotCount.
  [[nodiscard]] std::uint32_t IdOfSlot(bool strict, std::int32_t slot) const;
  // Notes that slot has the place id; nothing when memory refuses the
  // room of its table.
  void Remember(bool strict, std::int32_t slot, std::uint32_t id);
  // True once the slot table of that way of matching is there: until
  // then every IdOfSlot is 0 and a Remember costs its room.
  [[nodiscard]] bool HasSlots(bool strict) const { return slots_[strict ? 1 : 0].taken(); }

  // The id of the place kept under its text as stored, 0 for none.
  [[nodiscard]] std::uint32_t IdOfText(bool strict, std::string_view stored);
  // Keeps place, found with regions, under its text as stored, and gives
  // its id; 0, keeping nothing, when what it takes would pass the bound.
  std::uint32_t Keep(bool strict, std::string_view stored, MobilePlace& place,
                     const RegionSearch* regions, ReadStatus status);

  // REQUIRES: 0 < id <= count().
  [[nodiscard]] const Entry& At(std::uint32_t id) const { return places_[id - 1]; }
  [[nodiscard]] std::size_t count() const { return places_.size(); }

  // The place kept for the look's slot, with its regions found, and no
  // read; nothing when there is none yet.
  [[nodiscard]] std::optional<KeptMobile> Find(MobileLook look, bool strict) const;
  // Asks memory for where the id of the look's place is kept, and for the
  // place kept there (KeptMobileDoor::Prefetch).
  void PrefetchId(MobileLook look, bool strict) const;
  void PrefetchPlace(MobileLook look, bool strict) const;

 private:
  // The id of the place kept for each prefix slot, 0 for none. Room for
  // every slot is taken at once and zeroed by the system as each page of
  // it is first touched, in large pages where it offers them: a run of a
  // few numbers touches a few pages of it, and a run that meets every
  // prefix takes the 2.8 MB in a few faults, not 700.
  class SlotIds {
   public:
    static constexpr auto kSlots = static_cast<std::size_t>(format::kPrefixSlotCount);
    static constexpr std::size_t kBytes = kSlots * sizeof(std::uint32_t);

    [[nodiscard]] bool taken() const { return ids_ != nullptr; }
    // False when the room cannot be had.
    bool Take();
    // REQUIRES: taken(), slot < kSlots.
    [[nodiscard]] const std::uint32_t& operator[](std::size_t slot) const { return ids_[slot]; }
    void Set(std::size_t slot, std::uint32_t id) { ids_[slot] = id; }

   private:
    LargeMemory memory_;
    std::uint32_t* ids_ = nullptr;
  };

  // Where the id of the place of a look's slot is, or nothing when no
  // table holds it.
  [[nodiscard]] const std::uint32_t* IdPlace(MobileLook look, bool strict) const;

  // The key of a text in ids_: the strict flag, then the bytes, as the
  // same text asked the other way searches other regions.
  void MakeKey(bool strict, std::string_view stored);
  [[nodiscard]] std::string_view KeyOf(std::uint32_t id) const;
  void RoomForOneMore(std::size_t key_size);

  CountedMemory& memory_;
  SlotIds slots_[2];  // loose, strict
  // The ids of the places by their keys; the keys lie back to back in one
  // text, each ending where key_ends_ says, by id - 1.
  IdTable ids_;
  std::pmr::string keys_;
  std::pmr::vector<std::uint32_t> key_ends_;
  std::pmr::vector<Entry> places_;
  std::string key_;  // the key being looked for
};

// The door a front end answers most of a long run's numbers through: the
// places a session keeps for one way of matching, found by a number's
// look with no read. Two steps of memory stand between a look and its
// place, each of which may be asked for ahead, some numbers before the
// Find, so that the Find need not wait for either: where the id of the
// slot's place is kept (kWhereKept), then, once that has come, the place
// kept there (kPlace). Valid as long as the session; it sees what the
// session keeps later, too. Prefetch and Find only read: doors of one
// session may be used by many threads at once while no thread asks the
// session anything (Ask, KeepEveryPrefix): a caller may look up every
// prefix first, then answer from many threads.
class KeptMobileDoor {
 public:
  enum class Ahead { kWhereKept, kPlace };

  KeptMobileDoor(const DataFile& db, const KeptPlaces& places, bool strict)
      : db_(&db), places_(&places), strict_(strict) {}

  // Only a request of memory: nothing changes, and a look of no place is
  // fine.
  void Prefetch(MobileLook look, Ahead ahead) const {
    if (ahead == Ahead::kWhereKept) {
      places_->PrefetchId(look, strict_);
    } else {
      places_->PrefetchPlace(look, strict_);
    }
  }

  // What the session keeps for the look's prefix, when it keeps its place
  // and found its regions; nothing otherwise (Ask then finds it), and
  // nothing on a database that is not usable.
  [[nodiscard]] std::optional<KeptMobile> Find(MobileLook look) const {
    if (!db_->Usable()) return std::nullopt;
    return places_->Find(look, strict_);
  }

 private:
  const DataFile* db_;
  const KeptPlaces* places_;
  bool strict_;
};

}  // namespace guishudi
