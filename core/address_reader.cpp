#include "core/address_reader.h"

#include <algorithm>
#include <array>
#include <vector>

#include "core/little_endian.h"

namespace guishudi {
namespace {

// Records per block: just under 64 KiB, a whole number of records.
constexpr std::size_t kRecordsPerBlock = 65536 / format::kRegionRecordSize;

std::optional<std::int32_t> ReadFixed32At(const DataFile& db, std::int64_t offset) {
  std::array<char, 4> bytes{};
  const auto n = db.ReadAt(offset, bytes);
  if (!n || *n != bytes.size()) return std::nullopt;
  return DecodeFixed32(bytes.data());
}

PrefixLookup Damaged() { return {ReadStatus::kDamaged, {}}; }

}  // namespace

PrefixLookup ReadPrefixText(const DataFile& db, std::int32_t entry) {
  const auto size = db.Size();
  if (!size || entry < 0) return Damaged();

  const auto count = ReadFixed32At(db, format::kPrefixCountOffset);
  if (!count) return Damaged();
  if (entry >= *count) return {};  // a shorter database: unknown, unknown

  const std::int64_t entry_offset = format::IndexEntryOffset(entry);
  if (entry_offset + 2 * format::kIndexEntrySize > *size) return Damaged();
  const auto start = ReadFixed32At(db, entry_offset);
  const auto end = ReadFixed32At(db, entry_offset + format::kIndexEntrySize);
  if (!start || !end || *start < 0 || *end < *start || *end > *size) return Damaged();

  // The area stays zero-filled past the text, which is what terminates the
  // card type: it carries no terminator of its own.
  std::array<char, format::kPrefixReadAreaSize> area{};
  const auto length =
      std::min<std::size_t>(static_cast<std::size_t>(*end - *start), format::kMaxPrefixTextSize);
  const auto n = db.ReadAt(*start, std::span(area.data(), length));
  if (!n || *n != length) return Damaged();
  return {ReadStatus::kOk, format::DecodePrefixText(std::string_view(area.data(), area.size()))};
}

ReadStatus ScanRegions(const DataFile& db,
                       const std::function<void(const format::RegionRecord&)>& visit) {
  const auto size = db.Size();
  if (!size) return ReadStatus::kDamaged;
  const auto region_offset = ReadFixed32At(db, format::kRegionOffsetOffset);
  if (!region_offset || *region_offset < 0) return ReadStatus::kDamaged;
  const auto record_count = ReadFixed32At(db, *region_offset);
  if (!record_count || *record_count < 0) return ReadStatus::kDamaged;

  const std::int64_t first_record = std::int64_t{*region_offset} + 4;
  const auto record_size = static_cast<std::int64_t>(format::kRegionRecordSize);
  if (first_record + record_size * *record_count > *size) return ReadStatus::kDamaged;

  std::vector<char> block(kRecordsPerBlock * format::kRegionRecordSize);
  std::int64_t remaining = *record_count;
  std::int64_t offset = first_record;
  while (remaining > 0) {
    const auto records = static_cast<std::size_t>(
        std::min<std::int64_t>(remaining, static_cast<std::int64_t>(kRecordsPerBlock)));
    const std::size_t bytes = records * format::kRegionRecordSize;
    const auto n = db.ReadAt(offset, std::span(block.data(), bytes));
    if (!n || *n != bytes) return ReadStatus::kDamaged;  // the file shrank under us
    for (std::size_t r = 0; r < records; ++r) {
      visit(format::DecodeRegionRecord(block.data() + r * format::kRegionRecordSize));
    }
    remaining -= static_cast<std::int64_t>(records);
    offset += static_cast<std::int64_t>(bytes);
  }
  return ReadStatus::kOk;
}

}  // namespace guishudi
