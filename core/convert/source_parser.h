// Parsing and checking the two text sources of the converter.
//
// "address.txt": a header line whose text before the first "*" is the
// number of prefixes, then one line per prefix in index order:
//   prefix * field 2 * place name * card type
// "address_ext.txt", optional: the same lines for the blocks 140-149 and
//   160-199, any prefix of them, rising
// "全国邮编与区号.txt": a header line with the number of regions, then
//   province * city * postcode * area code
//
// Every line is trimmed as a whole (bytes of code 32 or less at both ends);
// fields keep their spaces. Data lines shorter than 10 bytes (prefixes) or 6
// bytes (regions) after trimming are skipped and take no entry.
//
// The parsers check everything that could make a database the reader
// cannot trust, or one that answers other than the source says, and give
// the first fault they find with its line; only a source without fault is
// turned into bytes. They take the lines one at a time, so that a source
// never needs to be held whole, and keep no more than its header count
// allows.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/convert/address_encoder.h"
#include "core/convert/source_fault.h"
#include "core/convert/source_reader.h"
#include "core/format/address_extension.h"

namespace guishudi {

inline constexpr char kFieldSeparator = '*';
inline constexpr std::size_t kMinPrefixLineSize = 10;
inline constexpr std::size_t kMinRegionLineSize = 6;
// The values a region's fields may take, read as integers.
inline constexpr std::int32_t kMaxPostcode = 999999;
inline constexpr std::int32_t kMinAreaCode = 1;
inline constexpr std::int32_t kMaxAreaCode = 9999;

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

// The one walk over a source's lines: the header, then each data line
// trimmed, a short one skipped, its fields split, checked and counted, and
// at the end the count the header gave held against the lines counted.
// Steps holds what differs from source to source: the Source it makes,
// kMinLineSize, ReadHeader (the count and any room to reserve) and
// TakeLine (one line's checks, and its data kept while `kept`).
//
// Takes the lines in order, the header (number 1) first; lines that would
// be skipped may be left out (see SourceLineSink).
template <typename Steps>
class SourceParser {
 public:
  using Source = typename Steps::Source;

  // False once a fault is found: the lines after it are not needed.
  bool Take(std::size_t number, std::string_view line);
  // The source, or the first fault: the parser's own, else the reading's.
  [[nodiscard]] Source Finish(const SourceReading& reading = {}) &&;

 private:
  Steps steps_;
  Source source_;
  bool started_ = false;  // the header was taken
  std::int32_t count_ = 0;
  std::size_t counted_ = 0;
};

using Fields = std::array<std::string_view, 4>;

// What the steps of every source have: the Source they make, the size
// under which a data line is skipped, and, unless a source says otherwise,
// nothing left to do once the count is met.
template <typename SourceType, std::size_t kMinSize>
struct LineSteps {
  using Source = SourceType;
  static constexpr std::size_t kMinLineSize = kMinSize;
  void Done(Source&, std::int32_t) {}
};

// "address.txt".
struct PrefixLines : LineSteps<PrefixSource, kMinPrefixLineSize> {
  SourceFault ReadHeader(std::string_view line, Source& source, std::int32_t& count);
  SourceFault TakeLine(std::size_t number, const Fields& fields, std::size_t counted, bool kept,
                       Source& source);
};

// "address_ext.txt".
struct ExtensionLines : LineSteps<ExtensionSource, kMinPrefixLineSize> {
  SourceFault ReadHeader(std::string_view line, Source& source, std::int32_t& count);
  SourceFault TakeLine(std::size_t number, const Fields& fields, std::size_t counted, bool kept,
                       Source& source);

  std::optional<std::int32_t> previous;  // the prefix of the last line taken
  std::string text;                      // the stored text of the line
};

// "全国邮编与区号.txt".
struct RegionLines : LineSteps<RegionSource, kMinRegionLineSize> {
  SourceFault ReadHeader(std::string_view line, Source& source, std::int32_t& count);
  SourceFault TakeLine(std::size_t number, const Fields& fields, std::size_t counted, bool kept,
                       Source& source);
  void Done(Source& source, std::int32_t count) { source.count = count; }
};

using PrefixSourceParser = SourceParser<PrefixLines>;
using ExtensionSourceParser = SourceParser<ExtensionLines>;
using RegionSourceParser = SourceParser<RegionLines>;

extern template class SourceParser<PrefixLines>;
extern template class SourceParser<ExtensionLines>;
extern template class SourceParser<RegionLines>;

}  // namespace guishudi
