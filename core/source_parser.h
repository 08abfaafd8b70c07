// Parsing and checking the two text sources of the converter.
//
// "address.txt": a header line whose text before the first "*" is the
// number of prefixes, then one line per prefix in index order:
//   field 1 * field 2 * place name * card type
// "address_ext.txt", optional: the same, with the prefix as field 1
// "全国邮编与区号.txt": a header line with the number of regions, then
//   province * city * postcode * area code
//
// Every line is trimmed as a whole (bytes of code 32 or less at both ends);
// fields keep their spaces. Data lines shorter than 10 bytes (prefixes) or 6
// bytes (regions) after trimming are skipped and take no entry.
//
// The parsers check everything that could make a database the reader
// cannot trust, and give the first fault they find with its line; only a
// source without fault is turned into bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/address_extension.h"
#include "core/file_error.h"

namespace guishudi {

inline constexpr char kFieldSeparator = '*';
inline constexpr std::size_t kMinPrefixLineSize = 10;
inline constexpr std::size_t kMinRegionLineSize = 6;
// Defaults for a region field that is not an integer.
inline constexpr std::int32_t kDefaultPostcode = 366100;
inline constexpr std::int32_t kDefaultAreaCode = 598;

struct SourceFault {
  enum class Kind {
    kNone,
    kUnreadable,         // the file exists but cannot be read
    kEmpty,              // not one line
    kCountOutOfRange,    // prefix header count not within 1 to 200000
    kCountNotPositive,   // region header count of 0 or less
    kCountMismatch,      // header count differs from the counted lines
    kTooFewSeparators,   // a counted line with fewer than three "*"
    kPrefixTextTooLong,  // stored prefix text above 99 bytes
    kNamesTooLong,       // province and city above 23 bytes together
    // "address_ext.txt" only:
    kExtensionCountOutOfRange,  // header count not within 1 to 500000
    kPrefixOutOfRange,          // first field not a prefix of 140-149 or 160-199
    kPrefixRepeated,            // the same prefix as the line before
    kPrefixFalling,             // a prefix lower than the line before
  };

  Kind kind = Kind::kNone;
  FileError read_error;  // for kUnreadable: what the system said
  std::size_t line = 0;  // 1-based physical line; 0 for the file as a whole
  std::int32_t header_count = 0;
  std::size_t counted_lines = 0;
  std::int32_t prefix = 0;  // the line's prefix, and the one of the line before
  std::int32_t previous_prefix = 0;

  [[nodiscard]] bool ok() const { return kind == Kind::kNone; }
};

struct PrefixSource {
  SourceFault fault;
  // The prefix texts in their stored form, back to back, and where each one
  // ends within `texts`; ends.size() is the header count.
  std::string texts;
  std::vector<std::uint32_t> ends;
};

// "address_ext.txt": the lines of "address.txt", but the first field is the
// seven-digit prefix, from 1400000 to 1499999 or 1600000 to 1999999, rising
// strictly from line to line; a prefix not listed is unknown.
struct ExtensionSource {
  SourceFault fault;
  format::ExtensionBuilder extension;  // every prefix listed
};

struct RegionSource {
  SourceFault fault;
  // The encoded region records, format::kRegionRecordSize bytes each.
  std::string records;
  std::int32_t count = 0;
};

// The three fields before the first three "*" of a line and everything
// after the third, which may hold more "*"; nothing when there are fewer
// than three.
[[nodiscard]] std::optional<std::array<std::string_view, 4>> SplitFields(std::string_view line);

// The record count of a header line: its text before the first "*" read as
// an integer; 0 when that is not an integer or there is no "*".
[[nodiscard]] std::int32_t HeaderCount(std::string_view line);

// REQUIRES: lines as SplitLines gives them.
[[nodiscard]] PrefixSource ParsePrefixSource(const std::vector<std::string_view>& lines);
[[nodiscard]] ExtensionSource ParseExtensionSource(const std::vector<std::string_view>& lines);
[[nodiscard]] RegionSource ParseRegionSource(const std::vector<std::string_view>& lines);

}  // namespace guishudi
