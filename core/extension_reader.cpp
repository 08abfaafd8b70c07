#include "core/extension_reader.h"

#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "core/address_extension.h"
#include "core/little_endian.h"

namespace guishudi {
namespace {

std::optional<std::int32_t> ReadFixed32At(const DataFile& db, std::int64_t offset) {
  std::array<char, 4> bytes{};
  const auto n = db.ReadAt(offset, bytes);
  if (!n || *n != bytes.size()) return std::nullopt;
  return DecodeFixed32(bytes.data());
}

// The extension's header, read where the region records end.
struct Header {
  ExtensionStatus status = ExtensionStatus::kAbsent;
  std::int64_t start = 0;  // E
  std::array<char, format::kExtensionHeaderSize> bytes{};
};

ExtensionStatus StatusOf(format::ExtensionHeaderKind kind) {
  switch (kind) {
    case format::ExtensionHeaderKind::kVersion1:
      return ExtensionStatus::kPresent;
    case format::ExtensionHeaderKind::kDamaged:
      return ExtensionStatus::kDamaged;
    case format::ExtensionHeaderKind::kNone:
      break;
  }
  return ExtensionStatus::kAbsent;
}

void ReadHeader(const DataFile& db, Header& header) {
  header.status = ExtensionStatus::kDamaged;
  const auto region_offset = ReadFixed32At(db, format::kRegionOffsetOffset);
  if (!region_offset || *region_offset < 0) return;
  const auto record_count = ReadFixed32At(db, *region_offset);
  if (!record_count || *record_count < 0) return;
  header.start = std::int64_t{*region_offset} + 4 +
                 static_cast<std::int64_t>(format::kRegionRecordSize) * *record_count;

  // The read starts one byte early, on the last byte of the records: that
  // it is there tells a plain file, which ends just before E, from one
  // whose records run past its end, without asking for the file's size.
  std::array<char, 1 + format::kExtensionHeaderSize> read{};
  const auto n = db.ReadAt(header.start - 1, read);
  if (!n || *n == 0) return;
  const std::string_view head(read.data() + 1, *n - 1);
  header.status = StatusOf(format::ClassifyExtensionHeader(head));
  if (header.status == ExtensionStatus::kPresent) {
    std::copy(head.begin(), head.begin() + format::kExtensionHeaderSize, header.bytes.begin());
  }
}

// An offset taken from the extension may point only into its body.
bool InBody(const Header& header, std::int32_t offset) {
  return offset >= header.start + format::kExtensionHeaderSize;
}

}  // namespace

ExtensionStatus ProbeExtension(const DataFile& db) {
  Header header;
  ReadHeader(db, header);
  return header.status;
}

ExtensionLookup ReadExtensionPrefix(const DataFile& db, std::int32_t prefix) {
  const std::optional<format::ExtensionSlot> slot = format::ExtensionSlotOf(prefix);
  if (!slot) return {ExtensionStatus::kDamaged, {}};
  Header header;
  ReadHeader(db, header);
  if (header.status != ExtensionStatus::kPresent) return {header.status, {}};
  const ExtensionLookup damaged{ExtensionStatus::kDamaged, {}};

  const std::string_view head(header.bytes.data(), header.bytes.size());
  const std::int32_t page = format::PageOffset(head, slot->page);
  if (page == 0) return {ExtensionStatus::kPresent, {}};  // a page of unknown prefixes
  if (!InBody(header, page)) return damaged;
  const auto record = ReadFixed32At(db, std::int64_t{page} + format::PageEntryOffset(slot->entry));
  if (!record) return damaged;
  if (*record == 0) return {ExtensionStatus::kPresent, {}};
  if (!InBody(header, *record)) return damaged;

  // Length byte and the longest text in one read; it ends short only where
  // the file does, and the decoder checks the record fits what was read.
  std::array<char, 1 + format::kMaxPrefixTextSize> bytes{};
  const auto n = db.ReadAt(*record, bytes);
  if (!n) return damaged;
  const std::optional<format::PrefixText> text =
      format::DecodeTextRecord(std::string_view(bytes.data(), *n));
  if (!text) return damaged;
  return {ExtensionStatus::kPresent, *text};
}

}  // namespace guishudi
