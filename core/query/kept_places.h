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
#include <string>
#include <string_view>

#include "core/format/prefix_slots.h"
#include "core/machine/counted_memory.h"
#include "core/machine/large_memory.h"
#include "core/query/address_reader.h"
#include "core/query/id_table.h"
#include "core/query/query.h"
#include "core/query/region_search.h"

namespace guishudi {

// What a place kept is answered with: the place, its regions (kept too)
// and its key (counted from 1). REQUIRES: looked at only while the session
// that keeps it lives.
struct KeptMobile {
  const MobilePlace* place = nullptr;
  const RegionSearch* regions = nullptr;
  std::uint32_t place_key = 0;
  std::int32_t prefix = 0;
};

// A number as the door looks it up: its prefix and the prefix's slot
// (-1: no block holds the prefix), found once for a Find and the
// Prefetches before it.
struct MobileLook {
  std::int32_t prefix = 0;
  std::int32_t slot = -1;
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

  // The door: the place kept for the look's slot, with its regions found,
  // and no read; false when there is none yet.
  [[nodiscard]] bool Find(MobileLook look, bool strict, KeptMobile& found) const;
  // Asks memory for what Find looks at, in two steps, as the second needs
  // what the first brings: where the id of the slot's place is kept, then,
  // some moments after, the place kept there.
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

}  // namespace guishudi
