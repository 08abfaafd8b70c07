#include "core/convert/phone_dat_import.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "core/convert/place_names.h"
#include "core/file/file_names.h"
#include "core/format/address_extension.h"
#include "core/format/address_format.h"
#include "core/format/gbk_texts.h"
#include "core/query/place_match.h"
#include "core/query/region_search.h"

namespace guishudi {
namespace {

constexpr std::uint32_t kLowestPrefix = 1300000;
constexpr std::uint32_t kEndPrefix = 2000000;
constexpr std::string_view kLineEnd = "\r\n";

// A name the sources can carry: a '*' would end its field and a line break
// its line. Any other byte (a tab among them) stands inside a line as it
// does in a database, whose export writes it.
bool UsableName(std::string_view name) {
  for (const char c : name) {
    if (c == '*' || c == '\r' || c == '\n') return false;
  }
  return true;
}

// The area-code field of a line: the record's own where it is a number,
// else 0, as the data builder writes for a place it has none for. The
// converter skips the field; it is there for a reader of the file.
std::string_view AreaCodeField(std::string_view area_code) {
  if (area_code.empty() || area_code.size() > 8) return "0";
  for (const char c : area_code) {
    if (c < '0' || c > '9') return "0";
  }
  return area_code;
}

struct Place {
  std::optional<std::string> gbk;  // nothing: unknown
  std::string_view area_code;
};

// An area code's number, written with or without its leading 0; -1 for
// a field that is not one.
int AreaCodeNumber(std::string_view field) {
  if (field.empty() || field.size() > 5) return -1;
  int number = 0;
  for (const char c : field) {
    if (c < '0' || c > '9') return -1;
    number = number * 10 + (c - '0');
  }
  return number;
}

// What a strict mobile lookup of a GBK place lists among the region
// records: nothing, some regions, or a region of the given area code.
enum class Listed { kNothing, kOtherCodes, kOwnCode };
Listed LookUp(std::string_view gbk_place, std::string_view region_records, int area_code) {
  const PlaceMatcher matcher(PlaceQueryFromPlaceName(gbk_place, /*strict=*/true));
  Listed listed = Listed::kNothing;
  ForEachMatchingRegion(
      region_records, [&](const char* record) { return matcher.Matches(record); },
      [&](const char* record) {
        if (format::ViewRegionRecord(record).area_code == area_code) {
          listed = Listed::kOwnCode;
        } else if (listed == Listed::kNothing) {
          listed = Listed::kOtherCodes;
        }
      });
  return listed;
}

// The place of a record, UTF-8: the province, and the city unless it is
// the municipality itself (北京|北京 is 北京; 吉林|吉林 stays 吉林吉林).
// Where the region records do not list the city as written under the
// record's own area code, the first of its other names that does, else
// the first that lists any region: so 湖北|江汉 of 0728 is not Wuhan's
// district 江汉 of 027, and 新疆|巴州 is found as 巴音郭楞.
struct Candidate {
  std::string utf8;
  std::string gbk;
};
std::optional<Candidate> PlaceOf(const phone_dat::Record& record, const codec::GbkCodec& codec,
                                 std::string_view region_records, ImportFault& fault) {
  const bool whole =
      record.city.empty() || (record.city == record.province && IsMunicipality(record.province));
  std::vector<std::string> cities = {whole ? std::string() : std::string(record.city)};
  if (!whole && !region_records.empty()) {
    for (std::string& other : OtherNamesOf(record.province, record.city)) {
      cities.push_back(std::move(other));
    }
  }
  const int area_code = AreaCodeNumber(record.area_code);
  std::optional<Candidate> chosen;
  std::optional<Candidate> listing_any;
  for (const std::string& city : cities) {
    Candidate candidate{std::string(record.province) + city, {}};
    if (candidate.utf8.empty()) return std::nullopt;
    codec::Conversion gbk = codec.Utf8ToGbk(candidate.utf8);
    if (!gbk.ok()) {
      // Only the name as written can be at fault: the table's are GBK.
      fault.kind = ImportFault::Kind::kNotInGbk;
      fault.error = *gbk.error;
      fault.name = std::move(candidate.utf8);
      return std::nullopt;
    }
    candidate.gbk = std::move(gbk.bytes);
    if (!chosen) chosen = candidate;  // the name as written, when nothing is listed
    if (region_records.empty()) break;
    const Listed listed = LookUp(candidate.gbk, region_records, area_code);
    if (listed == Listed::kOwnCode) return candidate;
    if (listed == Listed::kOtherCodes && !listing_any) listing_any = std::move(candidate);
  }
  return listing_any ? listing_any : chosen;
}

// The place of a record, GBK, or the fault that keeps it out.
ImportFault MakePlace(const phone_dat::Record& record, const codec::GbkCodec& codec,
                      std::string_view region_records, Place& place) {
  ImportFault fault;
  fault.record_offset = record.offset;
  place.area_code = AreaCodeField(record.area_code);
  for (const std::string_view name : {record.province, record.city}) {
    if (!UsableName(name)) {
      fault.kind = ImportFault::Kind::kUnusableName;
      fault.name = std::string(name);
      return fault;
    }
  }
  std::optional<Candidate> chosen = PlaceOf(record, codec, region_records, fault);
  if (!fault.ok()) return fault;
  if (chosen) place.gbk = std::move(chosen->gbk);
  return {};
}

void AppendLine(std::string& out, std::int32_t prefix, std::string_view area_code,
                const std::optional<std::string>& place, std::string_view type) {
  out += std::to_string(prefix);
  out += '*';
  out += area_code;
  out += '*';
  out += place ? std::string_view(*place) : gbk::kUnknown;
  out += '*';
  out += type;
  out += kLineEnd;
}

}  // namespace

ImportedSources MakeImportedSources(const phone_dat::Reading& reading, const codec::GbkCodec& codec,
                                    std::string_view region_records) {
  ImportedSources sources;
  std::array<std::string, phone_dat::kCardTypeNames.size()> type_names;
  for (std::size_t i = 0; i < type_names.size(); ++i) {
    type_names[i] = codec.Utf8ToGbk(phone_dat::kCardTypeNames[i]).bytes;
  }
  const auto type_of = [&](std::uint8_t type) -> std::string_view {
    if (type == 0 || type > type_names.size()) return gbk::kUnknown;
    return type_names[type - 1];
  };

  // Each record's place, made once, checked before anything is written.
  std::vector<std::optional<Place>> places(reading.records.size());
  // The entry of each prefix of the plain blocks, by index entry.
  std::vector<std::int32_t> plain(static_cast<std::size_t>(format::kCompletePrefixCount), -1);
  std::vector<std::int32_t> extension;
  for (std::size_t i = 0; i < reading.entries.size(); ++i) {
    const phone_dat::Entry& entry = reading.entries[i];
    if (entry.prefix < kLowestPrefix || entry.prefix >= kEndPrefix) {
      ++sources.outside;
      continue;
    }
    const auto prefix = static_cast<std::int32_t>(entry.prefix);
    ++sources.block_counts[static_cast<std::size_t>(prefix / 10000 - kFirstBlock)];
    std::optional<Place>& place = places[entry.record];
    ImportFault fault;
    if (!place) {
      place.emplace();
      fault = MakePlace(reading.records[entry.record], codec, region_records, *place);
    }
    if (fault.ok()) {
      // The text the converter stores for this entry: the place and its
      // zero byte (two for an unknown one), then the type (a zero byte for
      // an unknown one). Each entry is held to its own type, so a long
      // place goes in with a short type.
      const std::string_view type = type_of(entry.type);
      const std::size_t stored =
          (place->gbk ? place->gbk->size() + 1 : 2) + (type == gbk::kUnknown ? 1 : type.size());
      if (stored > format::kMaxPrefixTextSize) fault.kind = ImportFault::Kind::kPlaceTooLong;
    }
    if (!fault.ok()) {
      fault.record_offset = reading.records[entry.record].offset;
      fault.prefix = entry.prefix;
      if (fault.name.empty()) {
        fault.name = std::string(reading.records[entry.record].province) + "|" +
                     std::string(reading.records[entry.record].city);
      }
      ImportedSources refused;
      refused.fault = std::move(fault);
      return refused;
    }
    if (const std::optional<std::int32_t> index = format::PrefixEntry(prefix)) {
      plain[static_cast<std::size_t>(*index)] = static_cast<std::int32_t>(i);
    } else {
      extension.push_back(static_cast<std::int32_t>(i));
    }
  }

  std::string& out = sources.prefix_source;
  out.reserve(static_cast<std::size_t>(format::kCompletePrefixCount) * 40);
  out += std::to_string(format::kCompletePrefixCount);
  out += '*';
  out += files::kPrefixSource;
  out += kLineEnd;
  const std::optional<std::string> unknown;
  for (std::int32_t index = 0; index < format::kCompletePrefixCount; ++index) {
    const std::int32_t prefix = *format::EntryPrefix(index);
    const std::int32_t e = plain[static_cast<std::size_t>(index)];
    if (e < 0) {
      AppendLine(out, prefix, "0", unknown, gbk::kUnknown);
      continue;
    }
    const phone_dat::Entry& entry = reading.entries[static_cast<std::size_t>(e)];
    const Place& place = *places[entry.record];
    AppendLine(out, prefix, place.area_code, place.gbk, type_of(entry.type));
  }

  if (!extension.empty()) {
    std::string& ext = sources.extension_source;
    ext.reserve(extension.size() * 40);
    ext += std::to_string(extension.size());
    ext += '*';
    ext += files::kExtensionSource;
    ext += kLineEnd;
    for (const std::int32_t e : extension) {
      const phone_dat::Entry& entry = reading.entries[static_cast<std::size_t>(e)];
      const Place& place = *places[entry.record];
      AppendLine(ext, static_cast<std::int32_t>(entry.prefix), place.area_code, place.gbk,
                 type_of(entry.type));
    }
  }
  return sources;
}

}  // namespace guishudi
