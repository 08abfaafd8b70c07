#include "core/query/address_reader.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <limits>
#include <memory>
#include <optional>

#include "core/format/little_endian.h"

namespace guishudi {
namespace {

PrefixLookup Failed(FileError error) { return {error, {}}; }

// The region section as found: where its records start, how many there
// are, and the first block of them, read together with the count.
struct RegionPlace {
  FileError status;
  std::int64_t first = 0;
  std::int64_t count = 0;
  std::size_t first_block_bytes = 0;  // whole records in `area` after the count
};

// The one place that finds the region section and checks it lies inside
// the file. The count M and the first block come in one read into area (4 +
// a block's bytes), so that a section of up to one block (the national
// data's) takes no other read and no size call: a read ends short only at
// the end of the file, so a section that fits one block and was not read
// whole runs past it. A longer section is checked against the file's size.
RegionPlace LocateRegionSection(const DataFile& db, std::span<char> area) {
  std::int32_t region_offset = 0;
  if (const FileError e = ReadFixed32At(db, format::kRegionOffsetOffset, region_offset); !e.ok()) {
    return {e};
  }
  if (region_offset < 0) return {FileError::kDamaged};

  std::size_t read = 0;
  if (const FileError e = db.ReadAt(region_offset, area, read); !e.ok()) return {e};
  if (read < format::kRegionCountSize) return {FileError::kDamaged};
  const std::int32_t record_count = DecodeFixed32(area.data());
  // No sound file holds more records than the converter writes; a larger
  // count, sparse file or not, would cost a query seconds and gigabytes.
  if (record_count < 0 || record_count > format::kMaxRegionCount) return {FileError::kDamaged};

  const auto record_size = static_cast<std::int64_t>(format::kRegionRecordSize);
  constexpr auto kCount = static_cast<std::int64_t>(format::kRegionCountSize);
  const std::int64_t section_bytes = record_size * record_count;
  const auto block_records =
      static_cast<std::int64_t>((area.size() - format::kRegionCountSize) / record_size);
  const std::int64_t first_block_bytes =
      record_size * std::min<std::int64_t>(record_count, block_records);
  // Every record of the first block must have been read, whatever the
  // section's length: the block is used straight from the area.
  if (static_cast<std::int64_t>(read - format::kRegionCountSize) < first_block_bytes)
    return {FileError::kDamaged};
  if (section_bytes > first_block_bytes) {
    std::int64_t size = 0;
    // The file's size, for a check that no read of a whole thing can make.
    if (const FileError e = db.Size(size); !e.ok()) return {e};
    if (std::int64_t{region_offset} + kCount + section_bytes > size) return {FileError::kDamaged};
  }
  return {FileError::kOk, std::int64_t{region_offset} + kCount, record_count,
          static_cast<std::size_t>(first_block_bytes)};
}

}  // namespace

FileError ReadUpTo(const DataFile& db, std::int64_t offset, std::span<char> out,
                   std::size_t& read) {
  return db.ReadAt(offset, out, read);
}

// A read that ends short ends at the end of the file, so it means the file
// points past itself.
FileError ReadExactly(const DataFile& db, std::int64_t offset, std::span<char> out) {
  std::size_t read = 0;
  const FileError error = ReadUpTo(db, offset, out, read);
  if (!error.ok()) return error;
  return read == out.size() ? FileError::kOk : FileError::kDamaged;
}

FileError ReadFixed32At(const DataFile& db, std::int64_t offset, std::int32_t& value) {
  std::array<char, kFixed32Size> bytes{};
  const FileError error = ReadExactly(db, offset, bytes);
  if (error.ok()) value = DecodeFixed32(bytes.data());
  return error;
}

PrefixLookup ReadPrefixText(const DataFile& db, std::int32_t entry) {
  format::StoredPrefixText text;
  if (const FileError e = ReadStoredPrefixText(db, entry, text); !e.ok()) return Failed(e);
  return {FileError::kOk, text.Decode()};
}

FileError ReadStoredPrefixText(const DataFile& db, std::int32_t entry,
                               format::StoredPrefixText& text) {
  text.size = 0;
  if (entry < 0) return FileError::kDamaged;
  std::int32_t count = 0;
  if (const FileError e = ReadFixed32At(db, format::kPrefixCountOffset, count); !e.ok()) return e;
  if (count < 0) return FileError::kDamaged;
  if (entry >= count) return FileError::kOk;  // a shorter database: unknown, unknown

  // Both ends of the text in one read: entry i and entry i + 1 lie side by
  // side. A read ends short only at the end of the file, so a short one
  // means the index runs past it.
  std::array<char, 2 * format::kIndexEntrySize> ends{};
  if (const FileError e = ReadExactly(db, format::IndexEntryOffset(entry), ends); !e.ok()) {
    return e;
  }
  const std::int32_t start = DecodeFixed32(ends.data());
  const std::int32_t end = DecodeFixed32(ends.data() + format::kIndexEntrySize);
  if (start < 0 || end < start) return FileError::kDamaged;

  // A text that fits the area is read whole, and reading it whole is what
  // shows that its end lies inside the file; only an empty one, or a
  // longer one that is cut, needs the file's size for that.
  const auto stored = static_cast<std::size_t>(end - start);
  if (stored == 0 || stored > format::kMaxPrefixTextSize) {
    std::int64_t size = 0;
    if (const FileError e = db.Size(size); !e.ok()) return e;
    if (end > size) return FileError::kDamaged;
  }
  const std::size_t length = std::min(stored, format::kMaxPrefixTextSize);
  if (const FileError e = ReadExactly(db, start, std::span(text.area.data(), length)); !e.ok()) {
    return e;
  }
  text.size = length;
  return FileError::kOk;
}

namespace {

// The scan behind ScanRegionBlocks and ReadRegionSection: finds the section,
// then, unless its records take more than max_bytes (too_large), visits
// every block of them.
ReadStatus ScanBlocks(const DataFile& db, std::size_t max_bytes,
                      const std::function<void(std::string_view)>& visit, bool& too_large) {
  // Left uninitialised: every byte looked at is first read from the file.
  constexpr std::size_t kBlockBytes = kRegionRecordsPerBlock * format::kRegionRecordSize;
  const auto buffer =
      std::make_unique_for_overwrite<char[]>(format::kRegionCountSize + kBlockBytes);
  const RegionPlace place =
      LocateRegionSection(db, std::span(buffer.get(), format::kRegionCountSize + kBlockBytes));
  if (!place.status.ok()) return place.status;
  if (place.count * static_cast<std::int64_t>(format::kRegionRecordSize) >
      static_cast<std::int64_t>(std::min<std::size_t>(
          max_bytes, static_cast<std::size_t>(std::numeric_limits<std::int64_t>::max())))) {
    too_large = true;
    return FileError::kOk;
  }

  if (place.count > 0)
    visit(std::string_view(buffer.get() + format::kRegionCountSize, place.first_block_bytes));
  std::int64_t offset = place.first + static_cast<std::int64_t>(place.first_block_bytes);
  std::int64_t remaining =
      place.count - static_cast<std::int64_t>(place.first_block_bytes / format::kRegionRecordSize);
  while (remaining > 0) {
    const auto records = static_cast<std::size_t>(
        std::min<std::int64_t>(remaining, static_cast<std::int64_t>(kRegionRecordsPerBlock)));
    const std::size_t bytes = records * format::kRegionRecordSize;
    // Short only when the file shrank under us.
    if (const FileError e = ReadExactly(db, offset, std::span(buffer.get(), bytes)); !e.ok()) {
      return e;
    }
    visit(std::string_view(buffer.get(), bytes));
    remaining -= static_cast<std::int64_t>(records);
    offset += static_cast<std::int64_t>(bytes);
  }
  return FileError::kOk;
}

}  // namespace

RegionPlacement FindRegionSection(const DataFile& db) {
  // Room for the count alone: the records are checked against the file's
  // size, not read.
  std::array<char, format::kRegionCountSize> count{};
  const RegionPlace place = LocateRegionSection(db, count);
  if (!place.status.ok()) return {place.status};
  return {FileError::kOk, place.first, place.count};
}

ReadStatus ScanRegionBlocks(const DataFile& db,
                            const std::function<void(std::string_view)>& visit) {
  bool too_large = false;
  return ScanBlocks(db, std::numeric_limits<std::size_t>::max(), visit, too_large);
}

RegionSection ReadRegionSection(const DataFile& db, std::size_t max_bytes) {
  RegionSection section;
  section.status = ScanBlocks(
      db, max_bytes, [&](std::string_view block) { section.records.append(block); },
      section.too_large);
  if (!section.status.ok()) section.records.clear();
  return section;
}

}  // namespace guishudi
