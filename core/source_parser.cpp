#include "core/source_parser.h"

#include <algorithm>
#include <array>
#include <optional>

#include "core/address_format.h"
#include "core/gbk_texts.h"
#include "core/text.h"

namespace guishudi {
namespace {

SourceFault LineFault(SourceFault::Kind kind, std::size_t index) {
  SourceFault fault;
  fault.kind = kind;
  fault.line = index + 1;
  return fault;
}

// A fault of the header line, with the counts its notice names.
SourceFault CountFault(SourceFault::Kind kind, std::int32_t header_count,
                       std::size_t counted_lines) {
  SourceFault fault = LineFault(kind, 0);
  fault.header_count = header_count;
  fault.counted_lines = counted_lines;
  return fault;
}

std::optional<std::string_view> KnownOrNothing(std::string_view value) {
  // Only the exact bytes mean unknown; "未知 " is an ordinary name.
  if (value == gbk::kUnknown) return std::nullopt;
  return value;
}

using Fields = std::array<std::string_view, 4>;

// Appends the stored text of a counted line to dst, or refuses one the
// reading area cannot hold.
SourceFault AppendLineText(std::string& dst, const Fields& fields, std::size_t index) {
  const std::size_t start = dst.size();
  // An empty name is stored as a name of length zero: one zero byte, then
  // the type. The encoder decides the size; the reader's limit checks it.
  format::AppendPrefixText(dst, KnownOrNothing(fields[2]), KnownOrNothing(fields[3]));
  if (dst.size() - start > format::kMaxPrefixTextSize) {
    return LineFault(SourceFault::Kind::kPrefixTextTooLong, index);
  }
  return {};
}

// The prefix field of "address_ext.txt": exactly seven digits, within the
// blocks of the extension.
std::optional<std::int32_t> ExtensionPrefix(std::string_view field) {
  if (field.size() != 7) return std::nullopt;
  std::int32_t prefix = 0;
  for (const char c : field) {
    if (c < '0' || c > '9') return std::nullopt;
    prefix = prefix * 10 + (c - '0');
  }
  if (!format::ExtensionSlotOf(prefix)) return std::nullopt;
  return prefix;
}

// The walk both prefix sources share: the header count within 1 to
// max_count (else count_fault), handed to start; then take(index, fields)
// for each counted line in order, which may refuse it with a fault; then
// the count check. Gives the first fault found.
template <typename Start, typename Take>
SourceFault ReadPrefixLines(const std::vector<std::string_view>& lines, std::int32_t max_count,
                            SourceFault::Kind count_fault, const Start& start, const Take& take) {
  if (lines.empty()) {
    SourceFault fault;
    fault.kind = SourceFault::Kind::kEmpty;
    return fault;
  }
  const std::int32_t count = HeaderCount(lines[0]);
  if (count <= 0 || count > max_count) return CountFault(count_fault, count, 0);
  start(count);

  std::size_t counted = 0;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string_view line = Trim(lines[i]);
    if (line.size() < kMinPrefixLineSize) continue;
    const std::optional<Fields> fields = SplitFields(line);
    if (!fields) return LineFault(SourceFault::Kind::kTooFewSeparators, i);
    if (SourceFault fault = take(i, *fields); !fault.ok()) return fault;
    ++counted;
  }
  if (counted != static_cast<std::size_t>(count)) {
    return CountFault(SourceFault::Kind::kCountMismatch, count, counted);
  }
  return {};
}

}  // namespace

std::optional<std::array<std::string_view, 4>> SplitFields(std::string_view line) {
  std::array<std::string_view, 4> fields;
  for (std::size_t i = 0; i < 3; ++i) {
    const std::size_t star = line.find(kFieldSeparator);
    if (star == std::string_view::npos) return std::nullopt;
    fields[i] = line.substr(0, star);
    line.remove_prefix(star + 1);
  }
  fields[3] = line;
  return fields;
}

std::int32_t HeaderCount(std::string_view line) {
  line = Trim(line);
  const std::size_t star = line.find(kFieldSeparator);
  if (star == std::string_view::npos) return 0;
  return ReadIntegerOr(line.substr(0, star), 0);
}

PrefixSource ParsePrefixSource(const std::vector<std::string_view>& lines) {
  PrefixSource source;
  const auto reserve = [&](std::int32_t count) {
    source.ends.reserve(static_cast<std::size_t>(count));
    // Enough for the texts of the real data, where a place name and a card
    // type take about twenty bytes together.
    source.texts.reserve(static_cast<std::size_t>(count) * 24);
  };
  const auto take = [&](std::size_t index, const Fields& fields) {
    SourceFault fault = AppendLineText(source.texts, fields, index);
    if (fault.ok()) source.ends.push_back(static_cast<std::uint32_t>(source.texts.size()));
    return fault;
  };
  source.fault = ReadPrefixLines(lines, format::kCompletePrefixCount,
                                 SourceFault::Kind::kCountOutOfRange, reserve, take);
  return source;
}

ExtensionSource ParseExtensionSource(const std::vector<std::string_view>& lines) {
  ExtensionSource source;
  std::optional<std::int32_t> previous;
  std::string text;
  const auto take = [&](std::size_t index, const Fields& fields) {
    const std::optional<std::int32_t> prefix = ExtensionPrefix(fields[0]);
    if (!prefix) return LineFault(SourceFault::Kind::kPrefixOutOfRange, index);
    if (previous && *prefix <= *previous) {
      SourceFault fault = LineFault(*prefix == *previous ? SourceFault::Kind::kPrefixRepeated
                                                         : SourceFault::Kind::kPrefixFalling,
                                    index);
      fault.prefix = *prefix;
      fault.previous_prefix = *previous;
      return fault;
    }
    previous = prefix;
    text.clear();
    SourceFault fault = AppendLineText(text, fields, index);
    if (fault.ok()) source.extension.Add(*prefix, text);
    return fault;
  };
  source.fault = ReadPrefixLines(
      lines, format::kExtensionPrefixCount, SourceFault::Kind::kExtensionCountOutOfRange,
      [](std::int32_t) {}, take);
  return source;
}

RegionSource ParseRegionSource(const std::vector<std::string_view>& lines) {
  RegionSource source;
  if (lines.empty()) {
    source.fault.kind = SourceFault::Kind::kEmpty;
    return source;
  }
  const std::int32_t count = HeaderCount(lines[0]);
  if (count <= 0) {
    source.fault = CountFault(SourceFault::Kind::kCountNotPositive, count, 0);
    return source;
  }
  // The header is not trusted for the size: the lines are.
  source.records.reserve(std::min(static_cast<std::size_t>(count), lines.size()) *
                         format::kRegionRecordSize);

  std::size_t counted = 0;
  std::array<char, format::kRegionRecordSize> record{};
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string_view line = Trim(lines[i]);
    if (line.size() < kMinRegionLineSize) continue;
    const auto fields = SplitFields(line);
    if (!fields) {
      source.fault = LineFault(SourceFault::Kind::kTooFewSeparators, i);
      return source;
    }
    const auto& [province, city, postcode, area_code] = *fields;
    if (province.size() + city.size() > format::kMaxProvinceAndCitySize) {
      source.fault = LineFault(SourceFault::Kind::kNamesTooLong, i);
      return source;
    }
    // Only the low 16 bits of the area code are stored.
    const auto area_bits =
        static_cast<std::uint16_t>(ReadIntegerOr(area_code, kDefaultAreaCode) & 0xFFFF);
    format::EncodeRegionRecord(record.data(), province, city,
                               ReadIntegerOr(postcode, kDefaultPostcode),
                               static_cast<std::int16_t>(area_bits));
    source.records.append(record.data(), record.size());
    ++counted;
  }

  if (counted != static_cast<std::size_t>(count)) {
    source.fault = CountFault(SourceFault::Kind::kCountMismatch, count, counted);
    return source;
  }
  source.count = count;
  return source;
}

}  // namespace guishudi
