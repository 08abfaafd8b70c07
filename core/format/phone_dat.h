// The "phone.dat" layout that many libraries of the field read and that
// its publishers update a few times a year, described once. docs/
// phone_dat_format.md has the same table for readers of the file.
//
//   offset   size       field
//   0        4          version: four ASCII digits, "2502" for 2025-02
//   4        4          F: offset of the first index entry (uint32)
//   8        F - 8      records, each "province|city|postcode|area code"
//                       in UTF-8, ended by a zero byte
//   F        9 * K      index entries, sorted by prefix:
//                         0  4  seven-digit prefix (uint32)
//                         4  4  offset of the prefix's record (uint32)
//                         8  1  card type, kCardTypeNames below
//
// All numbers are little-endian. Nothing here touches a file: a reading
// takes the bytes, a writing gives them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace guishudi::phone_dat {

inline constexpr std::size_t kVersionSize = 4;
inline constexpr std::size_t kHeaderSize = 8;
inline constexpr std::size_t kIndexEntrySize = 9;
inline constexpr char kFieldSeparator = '|';
// The same bound as the converter's sources: a full file of today is some
// 4.6 MB, and nothing larger is read.
inline constexpr std::int64_t kMaxFileSize = std::int64_t{64} << 20;

// The card-type byte's names, UTF-8, byte value - 1; 0 and any value past
// the table is unknown.
inline constexpr std::array<std::string_view, 8> kCardTypeNames = {
    "中国移动",           "中国联通",           "中国电信", "中国电信虚拟运营商",
    "中国联通虚拟运营商", "中国移动虚拟运营商", "中国广电", "中国广电虚拟运营商",
};

// The name of a card-type byte, or nothing for an unknown one.
[[nodiscard]] std::optional<std::string_view> CardTypeName(std::uint8_t type);
// The byte of a card-type name (UTF-8), 0 for a name not in the table.
[[nodiscard]] std::uint8_t CardTypeByte(std::string_view name);

// One record, its four fields as they stand in the file (UTF-8).
struct Record {
  std::uint32_t offset = 0;  // where it starts in the file
  std::string_view province;
  std::string_view city;
  std::string_view postcode;
  std::string_view area_code;  // the rest of the record, '|' included if any
};

// An index entry to write: its record named by its place in the records
// given to Write.
struct Entry {
  std::uint32_t prefix = 0;
  std::uint32_t record = 0;  // index into the records given
  std::uint8_t type = 0;
};

// An index entry as read: its record named by where it starts in the file.
struct IndexEntry {
  std::uint32_t prefix = 0;
  std::uint32_t record_offset = 0;
  std::uint8_t type = 0;
};

// What is wrong with a file, and where. The first fault found is given.
struct Fault {
  enum class Kind {
    kNone,
    kTooLarge,              // above kMaxFileSize (value: the size)
    kShorterThanHeader,     // fewer than kHeaderSize bytes (value: the size)
    kIndexOutsideFile,      // F below kHeaderSize or past the end (value: F)
    kIndexNotWhole,         // the bytes from F do not make whole entries (value: their count)
    kRecordNotEnded,        // the last record has no zero byte (offset: its start)
    kRecordTooFewFields,    // a record with fewer than three '|' (offset)
    kRecordNotUtf8,         // a record that is not valid UTF-8 (offset)
    kRecordOffsetOutside,   // an entry's record offset outside the records (entry, value)
    kRecordOffsetNotStart,  // an entry's record offset inside a record (entry, value)
    kPrefixNotRising,       // an entry's prefix not above the one before (entry, value)
  };

  Kind kind = Kind::kNone;
  std::int64_t offset = 0;  // the file offset concerned
  std::int64_t entry = -1;  // the index entry concerned (0-based), -1 for none
  std::int64_t value = 0;   // the number read that is wrong

  [[nodiscard]] bool ok() const { return kind == Kind::kNone; }
};

// A file read and checked in full. Nothing is copied out of the bytes,
// which must outlive it: what a reading holds is the same whatever the
// number of records and entries (a 64 MiB file of 16 million empty records
// would take some 2 GB as a table of views). Entries and records are
// decoded as they are asked for, from bytes already checked.
struct Reading {
  Fault fault;
  std::string_view version;
  std::string_view bytes;          // the whole file
  std::uint32_t index_offset = 0;  // F
  std::size_t entry_count = 0;
  std::size_t record_count = 0;

  // REQUIRES: fault.ok() and i < entry_count.
  [[nodiscard]] IndexEntry EntryAt(std::size_t i) const;
  // The record starting at offset. REQUIRES: fault.ok() and offset the
  // start of a record, as every entry's record_offset is.
  [[nodiscard]] Record RecordAt(std::uint32_t offset) const;
};

// Reads and checks bytes in the layout above. Every check is made; the
// entries and records may be asked for only when fault.ok().
[[nodiscard]] Reading Read(std::string_view bytes);

// The bytes of a file holding records (their fields joined by '|', UTF-8)
// and entries pointing into them. REQUIRES: version has kVersionSize bytes,
// entries rise by prefix, each entry.record < records.size().
[[nodiscard]] std::string Write(std::string_view version, const std::vector<std::string>& records,
                                const std::vector<Entry>& entries);

}  // namespace guishudi::phone_dat
