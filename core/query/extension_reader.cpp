#include "core/query/extension_reader.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "core/format/address_extension.h"

namespace guishudi {
namespace {

// The extension's header, read where the region records end, or as the
// DataFile keeps it.
struct Header {
  ReadStatus status;
  bool present = false;
  std::int64_t start = 0;       // E
  std::string_view bytes;       // in the file's kept header, or in own
  format::ExtensionHeader own;  // when the file keeps none

  void From(const format::ExtensionHeader& found) {
    present = found.present;
    start = found.start;
    bytes = found.bytes();
  }
};

void ReadHeaderFromFile(const DataFile& db, Header& header) {
  const RegionPlacement regions = FindRegionSection(db);
  header.status = regions.status;
  if (!header.status.ok()) return;
  header.start = regions.end();

  // The read starts one byte early, on the last byte before E: that it is
  // there tells a plain file, which ends just before E, from one cut
  // shorter, also where there are no records and the size was not asked.
  std::array<char, 1 + format::kExtensionHeaderSize> read{};
  std::size_t n = 0;
  header.status = ReadUpTo(db, header.start - 1, read, n);
  if (!header.status.ok()) return;
  if (n == 0) {
    header.status = FileError::kDamaged;
    return;
  }
  const std::string_view head(read.data() + 1, n - 1);
  switch (format::ClassifyExtensionHeader(head)) {
    case format::ExtensionHeaderKind::kNone:
      break;
    case format::ExtensionHeaderKind::kDamaged:
      header.status = FileError::kDamaged;
      return;
    case format::ExtensionHeaderKind::kVersion1:
      header.present = true;
      break;
  }
  header.own.present = header.present;
  header.own.start = header.start;
  if (header.present) {
    std::copy_n(head.begin(), format::kExtensionHeaderSize, header.own.head.begin());
  }
  header.bytes = header.own.bytes();
}

// The header as the file holds it: read once per open file, then taken
// from what the file keeps, until another program writes the file.
void ReadHeader(const DataFile& db, Header& header) {
  if (const format::ExtensionHeader* kept = db.KeptExtensionHeader()) {
    header.status = FileError::kOk;
    header.From(*kept);
    return;
  }
  ReadHeaderFromFile(db, header);
  // Kept only when read whole while the file was as opened, or a later
  // look would trust bytes of another file; a refused read is tried again.
  if (header.status.ok() && !db.ChangedSinceOpen()) db.KeepExtensionHeader(header.own);
}

// An offset taken from the extension may point only into its body.
bool InBody(const Header& header, std::int32_t offset) {
  return offset >= header.start + format::kExtensionHeaderSize;
}

}  // namespace

ExtensionProbe ProbeExtension(const DataFile& db) {
  Header header;
  ReadHeader(db, header);
  return {header.status, header.present};
}

ExtensionPages ReadExtensionPages(const DataFile& db) {
  Header header;
  ReadHeader(db, header);
  ExtensionPages found;
  found.status = header.status;
  found.present = header.present;
  if (!header.status.ok() || !header.present) return found;
  found.body_start = header.start + format::kExtensionHeaderSize;
  for (std::int32_t page = 0; page < format::kPageCount; ++page) {
    const std::int32_t offset = format::PageOffset(header.bytes, page);
    if (offset != 0 && !InBody(header, offset)) {
      found.status = FileError::kDamaged;
      return found;
    }
    found.pages[static_cast<std::size_t>(page)] = offset;
  }
  return found;
}

namespace {

// What ReadExtensionPrefix reads, the text left as stored.
PrefixPresence ReadStoredExtensionPrefix(const DataFile& db, std::int32_t prefix,
                                         format::StoredPrefixText& text) {
  text.size = 0;
  const std::optional<format::ExtensionSlot> slot = format::ExtensionSlotOf(prefix);
  const PrefixPresence damaged{FileError::kDamaged, false};
  if (!slot) return damaged;
  Header header;
  ReadHeader(db, header);
  if (!header.status.ok() || !header.present) return {header.status, header.present};
  const PrefixPresence known_nothing{FileError::kOk, true};

  const std::int32_t page = format::PageOffset(header.bytes, slot->page);
  if (page == 0) return known_nothing;  // a page of unknown prefixes
  if (!InBody(header, page)) return damaged;
  std::int32_t record = 0;
  const ReadStatus entry =
      ReadFixed32At(db, std::int64_t{page} + format::PageEntryOffset(slot->entry), record);
  if (!entry.ok()) return {entry, false};
  if (record == 0) return known_nothing;
  if (!InBody(header, record)) return damaged;

  // Length byte and the longest text in one read; it ends short only where
  // the file does, and the record is checked to fit what was read.
  std::array<char, 1 + format::kMaxPrefixTextSize> bytes{};
  std::size_t n = 0;
  if (const ReadStatus read = ReadUpTo(db, record, bytes, n); !read.ok()) return {read, false};
  if (!format::ReadTextRecord(std::string_view(bytes.data(), n), text)) return damaged;
  return {FileError::kOk, true};
}

}  // namespace

PrefixRead ReadExtensionPrefix(const DataFile& db, std::int32_t prefix) {
  format::StoredPrefixText text;
  const PrefixPresence read = ReadStoredExtensionPrefix(db, prefix, text);
  if (!read.status.ok()) return {read.status, read.present, {}};
  return {read.status, read.present, text.Decode()};
}

PrefixRead ReadMobilePrefix(const DataFile& db, std::int32_t prefix) {
  format::StoredPrefixText text;
  const PrefixPresence read = ReadStoredMobilePrefix(db, prefix, text);
  if (!read.status.ok()) return {read.status, read.present, {}};
  return {read.status, read.present, text.Decode()};
}

PrefixPresence ReadStoredMobilePrefix(const DataFile& db, std::int32_t prefix,
                                      format::StoredPrefixText& text) {
  if (const std::optional<std::int32_t> entry = format::PrefixEntry(prefix)) {
    return {ReadStoredPrefixText(db, *entry, text), true};
  }
  return ReadStoredExtensionPrefix(db, prefix, text);
}

}  // namespace guishudi
