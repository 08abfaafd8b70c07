#include "core/address_reader.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>

#include "core/little_endian.h"

namespace guishudi {
namespace {

std::optional<std::int32_t> ReadFixed32At(const DataFile& db, std::int64_t offset) {
  std::array<char, 4> bytes{};
  const auto n = db.ReadAt(offset, bytes);
  if (!n || *n != bytes.size()) return std::nullopt;
  return DecodeFixed32(bytes.data());
}

PrefixLookup Damaged() { return {ReadStatus::kDamaged, {}}; }

// Where the region records lie: the first one's offset and their count,
// both checked against the file's size; nothing when they point outside it.
struct RecordPlace {
  std::int64_t first = 0;
  std::int64_t count = 0;
};

std::optional<RecordPlace> LocateRegionRecords(const DataFile& db) {
  const auto size = db.Size();
  if (!size) return std::nullopt;
  const auto region_offset = ReadFixed32At(db, format::kRegionOffsetOffset);
  if (!region_offset || *region_offset < 0) return std::nullopt;
  const auto record_count = ReadFixed32At(db, *region_offset);
  if (!record_count || *record_count < 0 || *record_count > format::kMaxRegionCount) {
    return std::nullopt;
  }

  const std::int64_t first_record = std::int64_t{*region_offset} + 4;
  const auto record_size = static_cast<std::int64_t>(format::kRegionRecordSize);
  if (first_record + record_size * *record_count > *size) return std::nullopt;
  return RecordPlace{first_record, *record_count};
}

}  // namespace

PrefixLookup ReadPrefixText(const DataFile& db, std::int32_t entry) {
  if (entry < 0) return Damaged();
  const auto count = ReadFixed32At(db, format::kPrefixCountOffset);
  if (!count || *count < 0) return Damaged();
  if (entry >= *count) return {};  // a shorter database: unknown, unknown

  // Both ends of the text in one read: entry i and entry i + 1 lie side by
  // side. A read ends short only at the end of the file, so a short one
  // means the index runs past it.
  std::array<char, 2 * format::kIndexEntrySize> ends{};
  const auto read = db.ReadAt(format::IndexEntryOffset(entry), ends);
  if (!read || *read != ends.size()) return Damaged();
  const std::int32_t start = DecodeFixed32(ends.data());
  const std::int32_t end = DecodeFixed32(ends.data() + format::kIndexEntrySize);
  if (start < 0 || end < start) return Damaged();

  // The area stays zero-filled past the text, which is what terminates the
  // card type: it carries no terminator of its own. A text that fits the
  // area is read whole, and reading it whole is what shows that its end
  // lies inside the file; only an empty one, or a longer one that is cut,
  // needs the file's size for that.
  std::array<char, format::kPrefixReadAreaSize> area{};
  const auto stored = static_cast<std::size_t>(end - start);
  if (stored == 0 || stored > format::kMaxPrefixTextSize) {
    const auto size = db.Size();
    if (!size || end > *size) return Damaged();
  }
  const std::size_t length = std::min(stored, format::kMaxPrefixTextSize);
  const auto n = db.ReadAt(start, std::span(area.data(), length));
  if (!n || *n != length) return Damaged();
  return {ReadStatus::kOk, format::DecodePrefixText(std::string_view(area.data(), area.size()))};
}

ReadStatus ScanRegionBlocks(const DataFile& db,
                            const std::function<void(std::string_view)>& visit) {
  const auto region_offset = ReadFixed32At(db, format::kRegionOffsetOffset);
  if (!region_offset || *region_offset < 0) return ReadStatus::kDamaged;

  // The count M and the first block come in one read: a section of up to
  // one block (the national data's) takes no other. Left uninitialised:
  // every byte looked at is first read from the file.
  constexpr std::size_t kBlockBytes = kRegionRecordsPerBlock * format::kRegionRecordSize;
  const auto buffer = std::make_unique_for_overwrite<char[]>(4 + kBlockBytes);
  const auto first_read = db.ReadAt(*region_offset, std::span(buffer.get(), 4 + kBlockBytes));
  if (!first_read || *first_read < 4) return ReadStatus::kDamaged;
  const std::int32_t record_count = DecodeFixed32(buffer.get());
  // No sound file holds more records than the converter writes; a larger
  // count, sparse file or not, would cost a query seconds and gigabytes.
  if (record_count < 0 || record_count > format::kMaxRegionCount) return ReadStatus::kDamaged;

  // All of the section must lie inside the file before any of it is
  // visited. A read ends short only at the end of the file, so a section
  // that fits one block and was not read whole runs past it.
  const auto record_size = static_cast<std::int64_t>(format::kRegionRecordSize);
  const std::int64_t section_bytes = record_size * record_count;
  if (section_bytes > static_cast<std::int64_t>(*first_read) - 4) {
    if (record_count <= static_cast<std::int64_t>(kRegionRecordsPerBlock)) {
      return ReadStatus::kDamaged;
    }
    const auto size = db.Size();
    if (!size || std::int64_t{*region_offset} + 4 + section_bytes > *size) {
      return ReadStatus::kDamaged;
    }
  }

  std::int64_t remaining = record_count;
  std::int64_t offset = std::int64_t{*region_offset} + 4;
  const char* block = buffer.get() + 4;
  bool first = true;
  while (remaining > 0) {
    const auto records = static_cast<std::size_t>(
        std::min<std::int64_t>(remaining, static_cast<std::int64_t>(kRegionRecordsPerBlock)));
    const std::size_t bytes = records * format::kRegionRecordSize;
    if (!first) {
      block = buffer.get();
      const auto n = db.ReadAt(offset, std::span(buffer.get(), bytes));
      if (!n || *n != bytes) return ReadStatus::kDamaged;  // the file shrank under us
    }
    first = false;
    visit(std::string_view(block, bytes));
    remaining -= static_cast<std::int64_t>(records);
    offset += static_cast<std::int64_t>(bytes);
  }
  return ReadStatus::kOk;
}

ReadStatus ScanRegions(const DataFile& db,
                       const std::function<void(const format::RegionRecord&)>& visit) {
  return ScanRegionBlocks(db, [&](std::string_view records) {
    ForEachRegion(records, [&](const format::RegionView& view) {
      visit({std::string(view.province), std::string(view.city), view.postcode, view.area_code});
    });
  });
}

RegionSection ReadRegionSection(const DataFile& db) {
  const std::optional<RecordPlace> place = LocateRegionRecords(db);
  if (!place) return {ReadStatus::kDamaged, {}};
  RegionSection section;
  section.records.resize(static_cast<std::size_t>(place->count) * format::kRegionRecordSize);
  const auto n = db.ReadAt(place->first, section.records);
  if (!n || *n != section.records.size()) return {ReadStatus::kDamaged, {}};
  return section;
}

}  // namespace guishudi
