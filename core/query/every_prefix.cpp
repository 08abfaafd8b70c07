#include "core/query/every_prefix.h"

#include <cstddef>
#include <memory_resource>
#include <optional>
#include <string_view>

#include "core/format/address_extension.h"
#include "core/format/address_format.h"
#include "core/format/little_endian.h"
#include "core/format/prefix_slots.h"
#include "core/query/extension_reader.h"
#include "core/query/id_table.h"

namespace guishudi {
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
// The record's offset (kUnknownRecord for the empty text, never 0) is its
// own check. Uncounted: it lives only as long as the walk.
class RecordPlaces {
 public:
  // The id kept for record, or 0.
  [[nodiscard]] std::uint32_t Find(std::uint32_t record) const {
    if (record == 0) return 0;
    return ids_.Find(Hash(record), record, [](std::uint32_t) { return true; });
  }

  void Add(std::uint32_t record, std::uint32_t id) {
    ids_.RoomForOneMore([](const IdTable::Entry& entry) { return Hash(entry.check); });
    ids_.Add(Hash(record), record, id);
  }

 private:
  // Offsets differ in their low bits: a multiplication spreads them, and
  // its high half picks the entry.
  static std::uint64_t Hash(std::uint32_t record) {
    return (std::uint64_t{record} * 0x9e3779b97f4a7c15) >> 32;
  }

  static constexpr std::size_t kFirstEntries = 1024;
  IdTable ids_{std::pmr::new_delete_resource(), kFirstEntries};
};

}  // namespace

void KeepEveryPrefix(const DataFile& db, KeptPlaces& kept, bool strict, const LookUpSlot& look_up,
                     const std::function<void(const KeptMobile&)>& told) {
  const ExtensionProbe probe = ProbeExtension(db);
  const bool extended = probe.status.ok() && probe.present;
  const std::int32_t slots =
      format::kCompletePrefixCount + (extended ? format::kExtensionPrefixCount : 0);
  // A file held in memory is walked where it lies plainly: a prefix whose
  // stored text is that of a place kept already needs no read, and one of
  // the extension whose text record was met before not even a look at
  // its text. Whatever the walk cannot take as plain is read as a query
  // reads it, with every check.
  const std::string_view image = db.Image();
  const format::PlainPrefixTexts texts(image);
  const ExtensionPages pages =
      extended && !image.empty() ? ReadExtensionPages(db) : ExtensionPages{};
  const bool walk_pages = pages.status.ok() && pages.present;
  RecordPlaces record_places;
  for (std::int32_t slot = 0; slot < slots; ++slot) {
    const bool remembers = kept.HasSlots(strict);
    if (remembers && kept.IdOfSlot(strict, slot) != 0) continue;
    std::uint32_t record = 0;
    if (remembers && slot < format::kCompletePrefixCount) {
      if (const std::optional<std::string_view> text = texts.Text(slot)) {
        if (const std::uint32_t id = kept.IdOfText(strict, *text); id != 0) {
          kept.Remember(strict, slot, id);
          continue;
        }
      }
    } else if (remembers && walk_pages) {
      record = RecordOf(image, pages, slot - format::kCompletePrefixCount);
      if (const std::uint32_t id = record_places.Find(record); id != 0) {
        kept.Remember(strict, slot, id);
        continue;
      }
    }
    const std::optional<std::int32_t> prefix = format::PrefixOfSlot(slot);
    const std::size_t places_before = kept.count();
    const MobileFound found = look_up(slot, *prefix);
    // Full, or a read refused: the queries find the rest.
    if (!found.status.ok() || found.place_owner || found.regions.owner) return;
    if (record != 0 && found.place_id != 0) record_places.Add(record, found.place_id);
    if (told && kept.count() > places_before) {
      if (const std::optional<KeptMobile> made = kept.Find({*prefix, slot}, strict)) told(*made);
    }
  }
}

}  // namespace guishudi
