// "address.dat" read whole, with every offset checked, and its prefix
// texts as they are stored: for the exports and the import's report, which
// look at every prefix once and want the bytes the converter wrote, not
// only what a query decodes from them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/file/data_file.h"
#include "core/file/file_error.h"
#include "core/format/address_format.h"

namespace guishudi {

// The largest database read whole: a database of every prefix with the
// longest texts the reader takes, every region and the extension, is some
// 70 MB; anything larger was not written by the converter.
inline constexpr std::int64_t kMaxStoredDatabaseSize = std::int64_t{128} << 20;

struct StoredDatabase {
  FileError status;  // kOk, kDamaged, or a read the system refused
  std::string bytes;
  std::int32_t prefix_count = 0;  // N
  std::int32_t region_count = 0;  // M
  std::int64_t region_records_start = 0;
  bool has_extension = false;
  std::int64_t extension_start = 0;  // E, with the extension

  // The stored text of a prefix of 130-199; empty when the file holds none
  // for it (past N, or a prefix of the extension it does not list). Found
  // through the offsets each time, all checked once when the file was read:
  // what a lookup costs is kept small, not a table of every prefix.
  [[nodiscard]] std::string_view TextOf(std::int32_t prefix) const;

  // The M region records, kRegionRecordSize bytes each.
  [[nodiscard]] std::string_view RegionRecords() const {
    return std::string_view(bytes).substr(
        static_cast<std::size_t>(region_records_start),
        static_cast<std::size_t>(region_count) * format::kRegionRecordSize);
  }
};

// Reads the open database whole and checks its structure.
[[nodiscard]] StoredDatabase ReadStoredDatabase(const DataFile& db);

// Checks bytes already read (as ReadStoredDatabase does after reading).
[[nodiscard]] StoredDatabase ParseStoredDatabase(std::string bytes);

// A stored prefix text as the source fields that give it back: the place
// name and card type, nothing for "未知". Every text the converter writes
// comes back byte for byte from the fields given here. A text it never
// writes (a known name of no bytes, from an older converter) is given as
// the reader takes it.
struct SourceFields {
  std::optional<std::string_view> place;
  std::optional<std::string_view> type;
};
[[nodiscard]] SourceFields FieldsOfStoredText(std::string_view text);

// Up to max_size bytes of the regular file at path, read through the file
// layer; kRead with EFBIG for a larger file, kRead with the errno otherwise.
struct FileBytes {
  FileError status;
  std::string bytes;
};
[[nodiscard]] FileBytes ReadFileBytes(const std::string& path, std::int64_t max_size);

}  // namespace guishudi
