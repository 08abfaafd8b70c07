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
  if (lines.empty()) {
    source.fault.kind = SourceFault::Kind::kEmpty;
    return source;
  }
  const std::int32_t count = HeaderCount(lines[0]);
  if (count <= 0 || count > format::kCompletePrefixCount) {
    source.fault = CountFault(SourceFault::Kind::kCountOutOfRange, count, 0);
    return source;
  }
  source.ends.reserve(static_cast<std::size_t>(count));
  // Enough for the texts of the real data, where a place name and a card
  // type take about twenty bytes together.
  source.texts.reserve(static_cast<std::size_t>(count) * 24);

  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string_view line = Trim(lines[i]);
    if (line.size() < kMinPrefixLineSize) continue;
    const auto fields = SplitFields(line);
    if (!fields) {
      source.fault = LineFault(SourceFault::Kind::kTooFewSeparators, i);
      return source;
    }
    const auto place_name = KnownOrNothing((*fields)[2]);
    const auto card_type = KnownOrNothing((*fields)[3]);
    // An empty name is stored as a name of length zero: one zero byte, then
    // the type. The encoder decides the size; the reader's limit checks it.
    const std::size_t start = source.texts.size();
    format::AppendPrefixText(source.texts, place_name, card_type);
    if (source.texts.size() - start > format::kMaxPrefixTextSize) {
      source.fault = LineFault(SourceFault::Kind::kPrefixTextTooLong, i);
      return source;
    }
    source.ends.push_back(static_cast<std::uint32_t>(source.texts.size()));
  }

  if (source.ends.size() != static_cast<std::size_t>(count)) {
    source.fault = CountFault(SourceFault::Kind::kCountMismatch, count, source.ends.size());
  }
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
