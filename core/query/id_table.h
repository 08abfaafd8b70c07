// Ids found by a key, in one open-addressing table: every table of the
// query room that a look of the fast paths goes through is this one.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <vector>

namespace guishudi {

// Linear probing in a table of a power of two entries, at most half full,
// each entry eight bytes: a check of 32 bits and an id, 0 for an empty
// entry. A look costs a probe or two of one small table and one comparison,
// with no division and no chain of nodes to follow. The caller hashes its
// keys (the low bits pick where a probe starts) and tells what the check
// of a key is: the key itself when it fits in 32 bits (never 0), or part
// of its hash, with the key kept elsewhere by id and compared on a match.
// Lives in memory, counted or not.
class IdTable {
 public:
  struct Entry {
    std::uint32_t check = 0;
    std::uint32_t id = 0;  // 0: empty
  };

  // min_entries: the first table's size, a power of two.
  IdTable(std::pmr::memory_resource* memory, std::size_t min_entries)
      : entries_(memory), min_entries_(min_entries) {}

  [[nodiscard]] std::size_t size() const { return count_; }

  // The id of the first entry met from hash's place on whose check is
  // check and of which is_key(id) holds; 0 for none.
  template <typename IsKey>
  [[nodiscard]] std::uint32_t Find(std::uint64_t hash, std::uint32_t check,
                                   const IsKey& is_key) const {
    if (entries_.empty()) return 0;
    for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
      const Entry& entry = entries_[at];
      if (entry.id == 0) return 0;
      if (entry.check == check && is_key(entry.id)) return entry.id;
    }
  }

  // Makes room for one more entry, the table doubled when it would be more
  // than half full; hash_of(entry) gives back the hash an entry was added
  // with. std::bad_alloc, with the table unchanged, when memory refuses.
  template <typename HashOf>
  void RoomForOneMore(const HashOf& hash_of) {
    if ((count_ + 1) * 2 <= entries_.size()) return;
    std::pmr::vector<Entry> grown(std::max(min_entries_, entries_.size() * 2), Entry{},
                                  entries_.get_allocator());
    const std::size_t mask = grown.size() - 1;
    for (const Entry& entry : entries_) {
      if (entry.id != 0) Place(grown, mask, hash_of(entry), entry);
    }
    entries_.swap(grown);
    mask_ = mask;
  }

  // REQUIRES: RoomForOneMore since the last Add; id is not 0.
  void Add(std::uint64_t hash, std::uint32_t check, std::uint32_t id) {
    Place(entries_, mask_, hash, {check, id});
    ++count_;
  }

  // Gives back what the table holds.
  void Clear() {
    std::pmr::vector<Entry>(entries_.get_allocator()).swap(entries_);
    mask_ = 0;
    count_ = 0;
  }

 private:
  static void Place(std::pmr::vector<Entry>& entries, std::size_t mask, std::uint64_t hash,
                    Entry entry) {
    std::size_t at = hash & mask;
    while (entries[at].id != 0) at = (at + 1) & mask;
    entries[at] = entry;
  }

  std::pmr::vector<Entry> entries_;
  std::size_t min_entries_;
  std::size_t mask_ = 0;
  std::size_t count_ = 0;
};

}  // namespace guishudi
