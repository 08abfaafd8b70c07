#include "core/convert/phone_dat_import.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <vector>

#include "core/convert/place_names.h"
#include "core/file/file_names.h"
#include "core/format/address_extension.h"
#include "core/format/address_format.h"
#include "core/format/gbk_texts.h"
#include "core/format/prefix_slots.h"
#include "core/query/place_match.h"
#include "core/query/region_search.h"

namespace guishudi {
namespace {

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

// A number field of a record (an area code with or without its leading 0,
// a postcode); -1 for a field that is not one.
int FieldNumber(std::string_view field) {
  if (field.empty() || field.size() > 6) return -1;
  int number = 0;
  for (const char c : field) {
    if (c < '0' || c > '9') return -1;
    number = number * 10 + (c - '0');
  }
  return number;
}

// The numbers a record gives its place, by which a region is told to be
// its own: the area code, or where the record gives none, the postcode.
struct OwnNumbers {
  int area_code = -1;
  int postcode = -1;

  [[nodiscard]] bool Of(const format::RegionView& region) const {
    if (area_code >= 0) return region.area_code == area_code;
    return postcode >= 0 && region.postcode == postcode;
  }
};

// What a strict mobile lookup of a GBK place lists among the region
// records: nothing, only others' regions, or one of the record's own.
enum class Listed { kNothing, kOthers, kOwn };
Listed LookUp(std::string_view gbk_place, std::string_view region_records, const OwnNumbers& own) {
  const PlaceMatcher matcher(PlaceQueryFromPlaceName(gbk_place, /*strict=*/true));
  Listed listed = Listed::kNothing;
  ForEachMatchingRegion(
      region_records, [&](const char* record) { return matcher.Matches(record); },
      [&](const char* record) {
        if (own.Of(format::ViewRegionRecord(record))) {
          listed = Listed::kOwn;
        } else if (listed == Listed::kNothing) {
          listed = Listed::kOthers;
        }
      });
  return listed;
}

// The place of a record, UTF-8: the province, and the city unless it is
// the municipality itself (北京|北京 is 北京; 吉林|吉林 stays 吉林吉林).
// Where the region records do not list the city as written under the
// record's own area code (or postcode, where it gives no code), the first
// of its other names that does, else the first that lists any region: so
// 湖北|江汉 of 0728 is not Wuhan's district 江汉 of 027, and 新疆|巴州 is
// found as 巴音郭楞.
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
  const OwnNumbers own{FieldNumber(record.area_code), FieldNumber(record.postcode)};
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
    const Listed listed = LookUp(candidate.gbk, region_records, own);
    if (listed == Listed::kOwn) return candidate;
    if (listed == Listed::kOthers && !listing_any) listing_any = std::move(candidate);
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

// The bytes AppendLine adds for a line.
std::size_t LineSize(std::string_view area_code, const std::optional<std::string>& place,
                     std::string_view type) {
  return format::kPrefixDigits + 1 + area_code.size() + 1 +
         (place ? place->size() : gbk::kUnknown.size()) + 1 + type.size() + kLineEnd.size();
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

// A source's first line: its count and its name.
void AppendHeader(std::string& out, std::int64_t count, std::string_view name) {
  out += std::to_string(count);
  out += '*';
  out += name;
  out += kLineEnd;
}

// The card types' names, GBK, by their byte.
class CardTypes {
 public:
  explicit CardTypes(const codec::GbkCodec& codec) {
    for (std::size_t i = 0; i < names_.size(); ++i) {
      names_[i] = codec.Utf8ToGbk(phone_dat::kCardTypeNames[i]).bytes;
    }
  }
  [[nodiscard]] std::string_view Of(std::uint8_t type) const {
    if (type == 0 || type > names_.size()) return gbk::kUnknown;
    return names_[type - 1];
  }

 private:
  std::array<std::string, phone_dat::kCardTypeNames.size()> names_;
};

// The place of each record an entry names, made once while few enough are
// kept (kMaxKeptPlaces), and checked with the entry's card type.
class Places {
 public:
  Places(const phone_dat::Reading& reading, const codec::GbkCodec& codec,
         std::string_view region_records)
      : reading_(reading), codec_(codec), region_records_(region_records) {}

  // The place of the entry's record, or nothing with fault set.
  const Place* Of(const phone_dat::IndexEntry& entry, std::string_view type, ImportFault& fault) {
    const Place* place = Made(entry.record_offset, fault);
    if (place) {
      // The text the converter stores for this entry: the place and its
      // zero byte (two for an unknown one), then the type (a zero byte for
      // an unknown one). Each entry is held to its own type, so a long
      // place goes in with a short type.
      const std::size_t stored =
          (place->gbk ? place->gbk->size() + 1 : 2) + (type == gbk::kUnknown ? 1 : type.size());
      if (stored > format::kMaxPrefixTextSize) {
        fault.kind = ImportFault::Kind::kPlaceTooLong;
        place = nullptr;
      }
    }
    if (!fault.ok()) {
      const phone_dat::Record record = reading_.RecordAt(entry.record_offset);
      fault.record_offset = record.offset;
      fault.prefix = entry.prefix;
      if (fault.name.empty()) {
        fault.name = std::string(record.province) + "|" + std::string(record.city);
      }
    }
    return place;
  }

 private:
  const Place* Made(std::uint32_t record_offset, ImportFault& fault) {
    if (const auto kept = kept_.find(record_offset); kept != kept_.end()) return &kept->second;
    if (kept_.size() >= kMaxKeptPlaces) kept_.clear();
    Place place;
    fault = MakePlace(reading_.RecordAt(record_offset), codec_, region_records_, place);
    if (!fault.ok()) return nullptr;
    return &kept_.emplace(record_offset, std::move(place)).first->second;
  }

  const phone_dat::Reading& reading_;
  const codec::GbkCodec& codec_;
  std::string_view region_records_;
  std::unordered_map<std::uint32_t, Place> kept_;
};

// Calls take(entry, slot) for every entry of 130-199, rising; counts the
// others.
template <typename Take>
void ForEachEntryInBlocks(const phone_dat::Reading& reading, std::int64_t& outside, Take&& take) {
  outside = 0;
  for (std::size_t i = 0; i < reading.entry_count; ++i) {
    const phone_dat::IndexEntry entry = reading.EntryAt(i);
    const std::optional<std::int32_t> slot =
        entry.prefix < static_cast<std::uint32_t>(format::kEndPrefix)
            ? format::PrefixSlot(static_cast<std::int32_t>(entry.prefix))
            : std::nullopt;
    if (!slot) {
      ++outside;
      continue;
    }
    if (!take(entry, *slot)) return;
  }
}

}  // namespace

ImportedSources MakeImportedSources(const phone_dat::Reading& reading, const codec::GbkCodec& codec,
                                    std::string_view region_records) {
  const CardTypes types(codec);
  Places places(reading, codec, region_records);

  // First every place is made and checked, and what the sources will hold
  // reckoned, before a byte of them is made.
  ImportedSources sources;
  sources.answers.assign(static_cast<std::size_t>(format::kPrefixSlotCount), false);
  ImportFault fault;
  std::int64_t plain_known = 0;
  std::int64_t extension_count = 0;
  std::size_t plain_bytes = 0;
  std::size_t extension_bytes = 0;
  ForEachEntryInBlocks(
      reading, sources.outside, [&](const phone_dat::IndexEntry& entry, std::int32_t slot) {
        const std::string_view type = types.Of(entry.type);
        const Place* place = places.Of(entry, type, fault);
        if (!place) return false;
        ++sources.block_counts[static_cast<std::size_t>(entry.prefix / 10000 - kFirstBlock)];
        if (place->gbk || type != gbk::kUnknown) {
          sources.answers[static_cast<std::size_t>(slot)] = true;
          ++sources.answered;
        }
        const std::size_t line = LineSize(place->area_code, place->gbk, type);
        if (slot < format::kCompletePrefixCount) {
          ++plain_known;
          plain_bytes += line;
        } else {
          ++extension_count;
          extension_bytes += line;
        }
        return true;
      });
  if (!fault.ok()) {
    ImportedSources refused;
    refused.fault = std::move(fault);
    return refused;
  }
  const std::optional<std::string> unknown;
  constexpr std::size_t kHeaderBytes = 32;  // a count, a name and a line end, with room
  plain_bytes +=
      kHeaderBytes + static_cast<std::size_t>(format::kCompletePrefixCount - plain_known) *
                         LineSize("0", unknown, gbk::kUnknown);
  if (extension_count > 0) extension_bytes += kHeaderBytes;
  const auto held = static_cast<std::int64_t>(reading.bytes.size() + plain_bytes + extension_bytes);
  if (held > kMaxImportHeldBytes) {
    ImportedSources refused;
    refused.fault.kind = ImportFault::Kind::kTooMuchToHold;
    refused.fault.held = held;
    return refused;
  }

  std::string& out = sources.prefix_source;
  std::string& ext = sources.extension_source;
  out.reserve(plain_bytes);
  ext.reserve(extension_bytes);
  AppendHeader(out, format::kCompletePrefixCount, files::kPrefixSource);
  if (extension_count > 0) AppendHeader(ext, extension_count, files::kExtensionSource);
  std::int32_t next_entry = 0;  // of "address.txt": the ones before it are written
  const auto fill_unknown_to = [&](std::int32_t end) {
    for (; next_entry < end; ++next_entry) {
      AppendLine(out, *format::EntryPrefix(next_entry), "0", unknown, gbk::kUnknown);
    }
  };
  ForEachEntryInBlocks(
      reading, sources.outside, [&](const phone_dat::IndexEntry& entry, std::int32_t slot) {
        const std::string_view type = types.Of(entry.type);
        const Place& place = *places.Of(entry, type, fault);  // made and checked above
        const auto prefix = static_cast<std::int32_t>(entry.prefix);
        if (slot < format::kCompletePrefixCount) {
          fill_unknown_to(slot);
          ++next_entry;
          AppendLine(out, prefix, place.area_code, place.gbk, type);
        } else {
          AppendLine(ext, prefix, place.area_code, place.gbk, type);
        }
        return true;
      });
  fill_unknown_to(format::kCompletePrefixCount);
  return sources;
}

}  // namespace guishudi
