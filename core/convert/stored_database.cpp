#include "core/convert/stored_database.h"

#include <cerrno>

#include "core/format/address_extension.h"
#include "core/format/little_endian.h"
#include "core/query/address_reader.h"

namespace guishudi {
namespace {

StoredDatabase Damaged() {
  StoredDatabase db;
  db.status = FileError::kDamaged;
  return db;
}

// The number at offset, or nothing when it lies past the end of bytes.
std::optional<std::int64_t> Fixed32At(std::string_view bytes, std::int64_t offset) {
  if (offset < 0 ||
      offset + static_cast<std::int64_t>(kFixed32Size) > static_cast<std::int64_t>(bytes.size()))
    return std::nullopt;
  return DecodeFixed32(bytes.data() + offset);
}

// Checks every offset of the extension, or gives false when one points
// where it may not.
bool CheckExtension(std::string_view bytes, std::int64_t start, StoredDatabase& db) {
  const auto size = static_cast<std::int64_t>(bytes.size());
  const std::string_view head = bytes.substr(
      static_cast<std::size_t>(start), static_cast<std::size_t>(format::kExtensionHeaderSize));
  switch (format::ClassifyExtensionHeader(head)) {
    case format::ExtensionHeaderKind::kNone:
      return true;
    case format::ExtensionHeaderKind::kDamaged:
      return false;
    case format::ExtensionHeaderKind::kVersion1:
      break;
  }
  const std::int64_t lowest = start + format::kExtensionHeaderSize;
  for (std::int32_t page = 0; page < format::kPageCount; ++page) {
    const std::int64_t page_offset = static_cast<std::uint32_t>(format::PageOffset(head, page));
    if (page_offset == 0) continue;
    if (page_offset < lowest || page_offset + format::kPageSize > size) return false;
    for (std::int32_t entry = 0; entry < format::kPrefixesPerPage; ++entry) {
      const std::int64_t record = static_cast<std::uint32_t>(
          DecodeFixed32(bytes.data() + page_offset + format::PageEntryOffset(entry)));
      if (record == 0) continue;
      if (record < lowest || record >= size) return false;
      const auto length = static_cast<std::int64_t>(static_cast<unsigned char>(bytes[record]));
      if (length > static_cast<std::int64_t>(format::kMaxPrefixTextSize) ||
          record + 1 + length > size) {
        return false;
      }
    }
  }
  db.has_extension = true;
  db.extension_start = start;
  return true;
}

std::int64_t Unsigned32At(std::string_view bytes, std::int64_t offset) {
  return static_cast<std::uint32_t>(DecodeFixed32(bytes.data() + offset));
}

}  // namespace

std::string_view StoredDatabase::TextOf(std::int32_t prefix) const {
  const std::string_view all = bytes;
  if (const std::optional<std::int32_t> entry = format::PrefixEntry(prefix)) {
    if (*entry >= prefix_count) return {};
    const std::int64_t start = DecodeFixed32(all.data() + format::IndexEntryOffset(*entry));
    const std::int64_t end = DecodeFixed32(all.data() + format::IndexEntryOffset(*entry + 1));
    return all.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
  }
  const std::optional<format::ExtensionSlot> slot = format::ExtensionSlotOf(prefix);
  if (!slot || !has_extension) return {};
  const std::int64_t page =
      Unsigned32At(all, extension_start + format::PageDirectoryEntryOffset(slot->page));
  if (page == 0) return {};
  const std::int64_t record = Unsigned32At(all, page + format::PageEntryOffset(slot->entry));
  if (record == 0) return {};
  const auto length = static_cast<std::size_t>(static_cast<unsigned char>(all[record]));
  return all.substr(static_cast<std::size_t>(record + 1), length);
}

StoredDatabase ParseStoredDatabase(std::string bytes_in) {
  StoredDatabase db;
  db.bytes = std::move(bytes_in);
  const std::string_view bytes = db.bytes;
  const auto size = static_cast<std::int64_t>(bytes.size());

  const std::optional<std::int64_t> count = Fixed32At(bytes, format::kPrefixCountOffset);
  const std::optional<std::int64_t> region_offset = Fixed32At(bytes, format::kRegionOffsetOffset);
  if (!count || !region_offset || *count < 0 || *count > format::kCompletePrefixCount) {
    return Damaged();
  }
  const std::int64_t first_text = format::FirstPrefixTextOffset(*count);
  constexpr auto kCountSize = static_cast<std::int64_t>(format::kRegionCountSize);
  if (first_text > size || *region_offset < first_text || *region_offset + kCountSize > size) {
    return Damaged();
  }
  db.prefix_count = static_cast<std::int32_t>(*count);
  std::int64_t start = first_text;
  for (std::int64_t i = 0; i <= *count; ++i) {
    const std::int64_t at = DecodeFixed32(bytes.data() + format::IndexEntryOffset(i));
    if (i == 0 ? at != first_text : at < start) return Damaged();
    if (i == *count ? at != *region_offset : at > *region_offset) return Damaged();
    if (i > 0 && at - start > static_cast<std::int64_t>(format::kMaxPrefixTextSize)) {
      return Damaged();
    }
    start = at;
  }

  const std::int64_t records = DecodeFixed32(bytes.data() + *region_offset);
  if (records < 0 || records > format::kMaxRegionCount) return Damaged();
  const std::int64_t extension = format::ExtensionStart(*region_offset, records);
  if (extension > size) return Damaged();
  db.region_count = static_cast<std::int32_t>(records);
  db.region_records_start = *region_offset + kCountSize;
  if (!CheckExtension(bytes, extension, db)) return Damaged();
  db.status = FileError::kOk;
  return db;
}

StoredDatabase ReadStoredDatabase(const DataFile& db) {
  std::int64_t size = 0;
  if (const FileError e = db.Size(size); !e.ok()) {
    StoredDatabase failed;
    failed.status = e;
    return failed;
  }
  if (size > kMaxStoredDatabaseSize) return Damaged();
  std::string bytes(static_cast<std::size_t>(size), '\0');
  if (const ReadStatus status = ReadExactly(db, 0, bytes); !status.ok()) {
    StoredDatabase failed;
    failed.status = status;
    return failed;
  }
  return ParseStoredDatabase(std::move(bytes));
}

SourceFields FieldsOfStoredText(std::string_view text) {
  SourceFields fields;
  if (text.empty()) return fields;
  std::string_view type_part;
  if (text.starts_with(std::string_view("\0\0", 2))) {
    type_part = text.substr(2);
  } else if (!text.empty() && text.front() == '\0') {
    // One zero byte and a type: the reader takes the zero for an unknown
    // name and reads the type from the third byte.
    type_part = text.size() > 2 ? text.substr(2) : std::string_view();
    if (type_part.empty()) type_part = std::string_view("\0", 1);
  } else {
    const std::size_t zero = text.find('\0');
    fields.place = text.substr(0, zero);
    type_part = zero == std::string_view::npos ? std::string_view() : text.substr(zero + 1);
  }
  // "\0" alone is the unknown type; no bytes at all a type of no bytes,
  // which the converter writes for an empty type field.
  if (!type_part.empty() && type_part.front() == '\0') return fields;
  fields.type = type_part.substr(0, type_part.find('\0'));
  return fields;
}

FileBytes ReadFileBytes(const std::string& path, std::int64_t max_size) {
  FileBytes result;
  const DataFile file = DataFile::Open(path, DataFile::Lock::kShared);
  if (!file.Usable()) {
    if (file.HeldElsewhere()) {
      result.status = {FileError::Kind::kInUse, EWOULDBLOCK};
    } else {
      // Why, as the file layer found it: a directory, a pipe, another
      // kind of file, or the system's refusal.
      const int code = file.OpenError().code;
      result.status = {FileError::Kind::kRead, code == ENOTDIR ? ENOENT : code};
    }
    return result;
  }
  std::int64_t size = 0;
  if (const FileError e = file.Size(size); !e.ok()) {
    result.status = e;
    return result;
  }
  if (size > max_size) {
    result.status = {FileError::Kind::kRead, EFBIG};
    return result;
  }
  result.bytes.assign(static_cast<std::size_t>(size), '\0');
  result.status = ReadExactly(file, 0, result.bytes);
  if (!result.status.ok()) result.bytes.clear();
  return result;
}

}  // namespace guishudi
