#include "core/convert/source_parser.h"

#include <algorithm>
#include <array>
#include <optional>

#include "core/format/address_format.h"
#include "core/format/gbk_texts.h"
#include "core/format/text.h"

namespace guishudi {
namespace {

SourceFault LineFault(SourceFault::Kind kind, std::size_t line, std::string_view found = {}) {
  SourceFault fault;
  fault.kind = kind;
  fault.line = line;
  fault.found = std::string(found);
  return fault;
}

// A fault of the header line, with the counts its notice names.
SourceFault CountFault(SourceFault::Kind kind, std::int32_t header_count,
                       std::size_t counted_lines) {
  SourceFault fault = LineFault(kind, 1);
  fault.header_count = header_count;
  fault.counted_lines = counted_lines;
  return fault;
}

// What only the end of a source shows, once its lines were taken without
// fault: the reading's own fault, no line at all, or a header count that is
// not the number of lines counted.
SourceFault EndFault(const SourceReading& reading, bool started, std::int32_t count,
                     std::size_t counted) {
  if (!reading.fault.ok()) return reading.fault;
  SourceFault fault;
  if (!started) {
    fault.kind = SourceFault::Kind::kEmpty;
  } else if (counted != static_cast<std::size_t>(count)) {
    fault = CountFault(SourceFault::Kind::kCountMismatch, count, counted);
    fault.zero_byte_line = reading.zero_byte_line;
  }
  return fault;
}

// The count of a header line, or the fault that says what was read instead.
struct Header {
  std::int32_t count = 0;
  SourceFault fault;
};

Header ReadHeader(std::string_view line) {
  line = Trim(line);
  const std::size_t star = line.find(kFieldSeparator);
  if (star == std::string_view::npos) {
    return {0, LineFault(SourceFault::Kind::kHeaderWithoutStar, 1)};
  }
  const std::string_view text = line.substr(0, star);
  const std::optional<std::int32_t> count = ReadInteger(text);
  if (!count) return {0, LineFault(SourceFault::Kind::kHeaderCountNotInteger, 1, text)};
  return {*count, {}};
}

// A value of the source, or nothing for unknown: only the exact bytes
// "未知" ("未知 " is an ordinary name), and for a place name also an empty
// field. An empty name would be stored as one zero byte before the type,
// which the reading rule takes for an unknown name and so reads the type
// from its second byte on.
std::optional<std::string_view> KnownOrNothing(std::string_view value) {
  if (value == gbk::kUnknown) return std::nullopt;
  return value;
}

std::optional<std::string_view> KnownPlaceOrNothing(std::string_view value) {
  if (value.empty()) return std::nullopt;
  return KnownOrNothing(value);
}

// A field read as an integer within [low, high], or nothing.
std::optional<std::int32_t> IntegerWithin(std::string_view field, std::int32_t low,
                                          std::int32_t high) {
  const std::optional<std::int32_t> value = ReadInteger(field);
  if (!value || *value < low || *value > high) return std::nullopt;
  return value;
}

// Appends the stored text of a counted line to dst, or refuses one the
// reading area cannot hold.
SourceFault AppendLineText(std::string& dst, const Fields& fields, std::size_t number) {
  const std::size_t start = dst.size();
  format::AppendPrefixText(dst, KnownPlaceOrNothing(fields[2]), KnownOrNothing(fields[3]));
  if (dst.size() - start > format::kMaxPrefixTextSize) {
    return LineFault(SourceFault::Kind::kPrefixTextTooLong, number);
  }
  return {};
}

// The header of a prefix source: its count, within 1 to max_count (else a
// fault of kind out_of_range).
Header ReadPrefixHeader(std::string_view line, std::int32_t max_count,
                        SourceFault::Kind out_of_range) {
  Header header = ReadHeader(line);
  if (header.fault.ok() && (header.count <= 0 || header.count > max_count)) {
    header.fault = CountFault(out_of_range, header.count, 0);
  }
  return header;
}

// The prefix field of "address_ext.txt": exactly seven digits, within the
// blocks of the extension.
std::optional<std::int32_t> ExtensionPrefix(std::string_view field) {
  if (field.size() != format::kPrefixDigits) return std::nullopt;
  std::int32_t prefix = 0;
  for (const char c : field) {
    if (c < '0' || c > '9') return std::nullopt;
    prefix = prefix * 10 + (c - '0');
  }
  if (!format::ExtensionSlotOf(prefix)) return std::nullopt;
  return prefix;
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

template <typename Steps>
bool SourceParser<Steps>::Take(std::size_t number, std::string_view raw) {
  if (!source_.fault.ok()) return false;
  if (!started_) {
    started_ = true;
    source_.fault = steps_.ReadHeader(raw, source_, count_);
    return source_.fault.ok();
  }
  const std::string_view line = Trim(raw);
  if (line.size() < Steps::kMinLineSize) return true;
  const auto fields = SplitFields(line);
  if (!fields) {
    source_.fault = LineFault(SourceFault::Kind::kTooFewSeparators, number);
    return false;
  }
  // Lines beyond the header's count are checked and counted, not kept:
  // the count is refused anyway, and memory stays within the count's.
  const bool kept = counted_ < static_cast<std::size_t>(count_);
  source_.fault = steps_.TakeLine(number, *fields, counted_, kept, source_);
  if (!source_.fault.ok()) return false;
  ++counted_;
  return true;
}

template <typename Steps>
typename SourceParser<Steps>::Source SourceParser<Steps>::Finish(const SourceReading& reading) && {
  if (source_.fault.ok()) source_.fault = EndFault(reading, started_, count_, counted_);
  if (source_.fault.ok()) steps_.Done(source_, count_);
  return std::move(source_);
}

template class SourceParser<PrefixLines>;
template class SourceParser<ExtensionLines>;
template class SourceParser<RegionLines>;

SourceFault PrefixLines::ReadHeader(std::string_view line, Source& source, std::int32_t& count) {
  const Header header =
      ReadPrefixHeader(line, format::kCompletePrefixCount, SourceFault::Kind::kCountOutOfRange);
  if (!header.fault.ok()) return header.fault;
  count = header.count;
  source.ends.reserve(static_cast<std::size_t>(count));
  // Room for the longest texts the count allows, so that the texts never
  // move while they grow: room not written to is never given memory.
  source.texts.reserve(static_cast<std::size_t>(count) * format::kMaxPrefixTextSize);
  return {};
}

SourceFault PrefixLines::TakeLine(std::size_t number, const Fields& fields, std::size_t counted,
                                  bool kept, Source& source) {
  // Position gives the prefix; the first field says which one the line
  // means, and a line missing or out of place would move every later one.
  // A line past the last entry is refused by its count.
  const std::optional<std::int32_t> expected =
      format::EntryPrefix(static_cast<std::int32_t>(counted));
  if (expected && ReadInteger(fields[0]) != *expected) {
    SourceFault fault = LineFault(SourceFault::Kind::kWrongPrefix, number, fields[0]);
    fault.expected_prefix = *expected;
    return fault;
  }
  const std::size_t start = source.texts.size();
  if (SourceFault fault = AppendLineText(source.texts, fields, number); !fault.ok()) return fault;
  if (kept) {
    source.ends.push_back(static_cast<std::uint32_t>(source.texts.size()));
  } else {
    source.texts.resize(start);
  }
  return {};
}

SourceFault ExtensionLines::ReadHeader(std::string_view line, Source&, std::int32_t& count) {
  const Header header = ReadPrefixHeader(line, format::kExtensionPrefixCount,
                                         SourceFault::Kind::kExtensionCountOutOfRange);
  count = header.count;
  return header.fault;
}

SourceFault ExtensionLines::TakeLine(std::size_t number, const Fields& fields, std::size_t,
                                     bool kept, Source& source) {
  const std::optional<std::int32_t> prefix = ExtensionPrefix(fields[0]);
  if (!prefix) return LineFault(SourceFault::Kind::kPrefixOutOfRange, number, fields[0]);
  if (previous && *prefix <= *previous) {
    SourceFault fault = LineFault(*prefix == *previous ? SourceFault::Kind::kPrefixRepeated
                                                       : SourceFault::Kind::kPrefixFalling,
                                  number);
    fault.prefix = *prefix;
    fault.previous_prefix = *previous;
    return fault;
  }
  previous = prefix;
  text.clear();
  if (SourceFault fault = AppendLineText(text, fields, number); !fault.ok()) return fault;
  if (kept) source.extension.Add(*prefix, text);
  return {};
}

SourceFault RegionLines::ReadHeader(std::string_view line, Source& source, std::int32_t& count) {
  const Header header = guishudi::ReadHeader(line);
  if (!header.fault.ok()) return header.fault;
  if (header.count <= 0) {
    return CountFault(SourceFault::Kind::kCountNotPositive, header.count, 0);
  }
  if (header.count > format::kMaxRegionCount) {
    return CountFault(SourceFault::Kind::kRegionCountOutOfRange, header.count, 0);
  }
  count = header.count;
  // A few MB at most, for the largest count allowed.
  source.records.reserve(static_cast<std::size_t>(count) * format::kRegionRecordSize);
  return {};
}

SourceFault RegionLines::TakeLine(std::size_t number, const Fields& fields, std::size_t, bool kept,
                                  Source& source) {
  const auto& [province, city, postcode_field, area_code_field] = fields;
  if (province.size() + city.size() > format::kMaxProvinceAndCitySize) {
    return LineFault(SourceFault::Kind::kNamesTooLong, number);
  }
  const auto postcode = IntegerWithin(postcode_field, 0, kMaxPostcode);
  if (!postcode) return LineFault(SourceFault::Kind::kBadPostcode, number, postcode_field);
  const auto area_code = IntegerWithin(area_code_field, kMinAreaCode, kMaxAreaCode);
  if (!area_code) return LineFault(SourceFault::Kind::kBadAreaCode, number, area_code_field);
  if (kept) {
    std::array<char, format::kRegionRecordSize> record{};
    format::EncodeRegionRecord(record.data(), province, city, *postcode,
                               static_cast<std::int16_t>(*area_code));
    source.records.append(record.data(), record.size());
  }
  return {};
}

}  // namespace guishudi
