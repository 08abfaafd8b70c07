// What a handle of the C library answers mobile lookups from: every place
// and card type of the file in UTF-8, made once at opening, and the entry
// of every prefix. Never changed after it is made, so that any number of
// threads read it at once without a lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/file/data_file.h"
#include "guishudi/guishudi.h"

namespace guishudi::lib {

// The place and the card type a prefix's text names.
struct PrefixEntry {
  std::uint32_t place_id = 0;  // 0: the prefix has no answer
  std::uint16_t card_type_id = 0;
};

class PlaceTables {
 public:
  // Looks up the place of every prefix the file answers, as the batch's
  // every-prefix pass does, and makes the tables of what it found.
  // strict as for the regions of a mobile lookup. A prefix whose text or
  // regions could not be read is left without an answer (place id 0), for
  // the caller to ask why. std::bad_alloc when memory is refused.
  // REQUIRES: db is usable; it need not outlive the tables.
  [[nodiscard]] static std::unique_ptr<PlaceTables> Make(const DataFile& db, bool strict);

  // The entry of a prefix (seven digits); a place id of 0 for one of no
  // block or without an answer.
  [[nodiscard]] PrefixEntry OfPrefix(std::int32_t prefix) const;
  // The same for a prefix whose slot (format::PrefixSlot) is known;
  // slot -1 is a prefix of no block.
  [[nodiscard]] PrefixEntry OfSlot(std::int32_t slot) const {
    return slot < 0 ? PrefixEntry{} : text_entries_[slot_texts_[static_cast<std::size_t>(slot)]];
  }

  [[nodiscard]] std::uint32_t place_count() const {
    return static_cast<std::uint32_t>(places_.size());
  }
  // REQUIRES: 1 <= id <= place_count().
  [[nodiscard]] const guishudi_place_info& place(std::uint32_t id) const { return places_[id - 1]; }

  [[nodiscard]] std::uint16_t card_type_count() const {
    return static_cast<std::uint16_t>(card_types_.size());
  }
  // NULL for 0 and an id out of range.
  [[nodiscard]] const char* card_type(std::uint16_t id) const {
    return id == 0 || id > card_types_.size() ? nullptr : card_types_[id - 1];
  }

  // Every slot a prefix may have, those of the extension's blocks included.
  static std::size_t SlotCount();

 private:
  class Maker;

  // Each slot names its prefix's text, one of the file's few thousand,
  // and the text its entry: four bytes a slot where the entry would take
  // eight, 3.2 MB for a whole file instead of 6.4. The second look costs
  // nothing measurable: bench/lib_bench's BM_LibMobileMany gave 4.7 ms a
  // million numbers before, 4.9 after, on a busy machine.
  std::vector<std::uint32_t> slot_texts_;   // by slot; 0 for no answer
  std::vector<PrefixEntry> text_entries_;   // by text; entry 0 has no answer
  std::deque<guishudi_place_info> places_;  // by id - 1
  std::vector<const char*> card_types_;     // by id - 1, into texts_
  std::deque<std::vector<guishudi_region>> region_lists_;
  std::deque<std::string> texts_;  // never moved once made
};

}  // namespace guishudi::lib
