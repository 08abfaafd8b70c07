// Reading "address.dat" through an open DataFile.
//
// Every read is checked against the file's size before it is made: a file
// whose counts or index entries point outside itself is reported as damaged,
// never read past. A read the system refuses is reported as that, with its
// errno, not as damage. Nothing is cached: each call reads afresh.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/file/data_file.h"
#include "core/file/file_error.h"
#include "core/format/address_format.h"

namespace guishudi {

// The outcome of a read: FileError::kOk, FileError::kDamaged, or a read the
// system refused (kind kRead, with its errno).
using ReadStatus = FileError;

// The reads every part of the file is read with.
// Up to out.size() bytes at offset, fewer only where the file ends; `read`
// gets how many.
[[nodiscard]] ReadStatus ReadUpTo(const DataFile& db, std::int64_t offset, std::span<char> out,
                                  std::size_t& read);
// Exactly out.size() bytes: kDamaged when the file ends first.
[[nodiscard]] ReadStatus ReadExactly(const DataFile& db, std::int64_t offset, std::span<char> out);
// The 32-bit number at offset into value.
[[nodiscard]] ReadStatus ReadFixed32At(const DataFile& db, std::int64_t offset,
                                       std::int32_t& value);

struct PrefixLookup {
  ReadStatus status;
  format::PrefixText text;  // both unknown unless status is kOk
};

// Reads prefix text `entry` (see format::PrefixEntry). An entry beyond the
// file's own count N reads as unknown place and unknown type, so a database
// built from fewer prefixes still answers; a negative N is damage. A text
// longer than the reading area is cut to kMaxPrefixTextSize bytes.
[[nodiscard]] PrefixLookup ReadPrefixText(const DataFile& db, std::int32_t entry);
// The same without decoding: the text as stored into `text` (no bytes for
// unknown, unknown), for a caller that meets many prefixes.
[[nodiscard]] ReadStatus ReadStoredPrefixText(const DataFile& db, std::int32_t entry,
                                              format::StoredPrefixText& text);

// Where the region records lie, from R and M, with every check the scans
// below make: they start at `first` and `count` of them follow, up to
// where an extension of the file would start.
struct RegionPlacement {
  ReadStatus status;
  std::int64_t first = 0;
  std::int64_t count = 0;

  [[nodiscard]] std::int64_t end() const {
    return first + count * static_cast<std::int64_t>(format::kRegionRecordSize);
  }
};

// Finds the region section without reading its records: R, M and, when
// there are records, the file's size.
[[nodiscard]] RegionPlacement FindRegionSection(const DataFile& db);

// Region records are read in blocks of this many: about 256 KiB, so the
// region section of the national data (some 3500 records, 126 KB) comes in
// one read, while a file claiming millions of records never asks for more
// memory than one block.
inline constexpr std::size_t kRegionRecordsPerBlock = 262144 / format::kRegionRecordSize;

// Calls visit with each block of whole region records read, in file order:
// a multiple of kRegionRecordSize bytes, valid only during the call. Gives
// kDamaged, before visiting anything, when R or M point outside the file
// or M is above format::kMaxRegionCount.
[[nodiscard]] ReadStatus ScanRegionBlocks(const DataFile& db,
                                          const std::function<void(std::string_view)>& visit);

// The whole region section in memory, for a caller that holds the file
// throughout and asks many times: the records back to back.
struct RegionSection {
  ReadStatus status;
  std::string records;     // empty unless status is kOk
  bool too_large = false;  // with kOk: more than the caller would hold, so not read
};

// Reads the region section at once, with the checks of ScanRegionBlocks,
// when its records take at most max_bytes; a larger one is found and
// checked but not read. One look at R and M either way.
[[nodiscard]] RegionSection ReadRegionSection(
    const DataFile& db, std::size_t max_bytes = std::numeric_limits<std::size_t>::max());

// Calls visit(const format::RegionView&) for every record of records, a
// multiple of kRegionRecordSize bytes as the two functions above give.
template <typename Visit>
void ForEachRegion(std::string_view records, Visit&& visit) {
  for (std::size_t at = 0; at + format::kRegionRecordSize <= records.size();
       at += format::kRegionRecordSize) {
    visit(format::ViewRegionRecord(records.data() + at));
  }
}

}  // namespace guishudi
