#include "core/convert/database_export.h"

#include <array>
#include <optional>
#include <unordered_map>
#include <vector>

#include "core/convert/database_changes.h"
#include "core/convert/place_names.h"
#include "core/convert/source_encoding.h"
#include "core/file/file_names.h"
#include "core/format/address_extension.h"
#include "core/format/address_format.h"
#include "core/format/gbk_texts.h"
#include "core/format/phone_dat.h"
#include "core/format/prefix_slots.h"
#include "core/query/place_match.h"
#include "core/query/region_search.h"

namespace guishudi {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

// A field a source line can carry: no field separator unless it is the
// last field, no line end, no zero byte.
bool Carries(std::string_view field, bool last) {
  for (const char c : field) {
    if (c == '\r' || c == '\n' || c == '\0' || (!last && c == '*')) return false;
  }
  return true;
}

// The first region of each place, looked up once per place.
class FirstRegions {
 public:
  explicit FirstRegions(std::string_view records) : records_(records) {}

  const std::optional<format::RegionRecord>& Of(const std::string& place) {
    auto found = regions_.find(place);
    if (found == regions_.end())
      found = regions_.emplace(place, FirstRegionOf(place, records_)).first;
    return found->second;
  }

 private:
  std::string_view records_;
  std::unordered_map<std::string, std::optional<format::RegionRecord>> regions_;
};

// A place's area code as a source writes it: with its leading 0.
std::string AreaCodeField(const std::optional<format::RegionRecord>& region) {
  if (!region) return "0";
  std::string out;
  AppendAreaCode(out, region->area_code);
  return out;
}

// Appends the line of a prefix, or gives false for a text the line cannot
// carry.
bool AppendPrefixLine(std::string& out, std::int32_t prefix, std::string_view stored,
                      FirstRegions& regions) {
  const SourceFields fields = FieldsOfStoredText(stored);
  if (fields.place && !Carries(*fields.place, false)) return false;
  if (fields.type) {
    // The line is trimmed as a whole: blanks that end it would be lost.
    if (!Carries(*fields.type, true)) return false;
    if (!fields.type->empty() && IsBlank(fields.type->back())) return false;
  }
  out += std::to_string(prefix);
  out += '*';
  out += fields.place ? AreaCodeField(regions.Of(std::string(*fields.place))) : "0";
  out += '*';
  out += fields.place ? *fields.place : gbk::kUnknown;
  out += '*';
  out += fields.type ? *fields.type : gbk::kUnknown;
  out += kLineEnd;
  return true;
}

void AppendHeader(std::string& out, std::size_t count, std::string_view name) {
  out += std::to_string(count);
  out += '*';
  out += name;
  out += kLineEnd;
}

bool LooksLikeUtf8(std::string_view text) {
  EncodingSniffer sniffer;
  sniffer.Feed(text);
  return sniffer.Result() != SourceEncoding::kGbk;
}

// The region a phone.dat record of a place names: of the regions the
// place's strict mobile lookup lists, the first that names a city (重庆万州
// is 重庆|万州, not the municipality's own record), else the first.
std::optional<format::RegionView> RegionNamingCity(std::string_view place,
                                                   std::string_view records) {
  const PlaceMatcher matcher(PlaceQueryFromPlaceName(place, true));
  std::optional<format::RegionView> first;
  for (std::size_t at = 0; at + format::kRegionRecordSize <= records.size();
       at += format::kRegionRecordSize) {
    if (!matcher.Matches(records.data() + at)) continue;
    const format::RegionView region = format::ViewRegionRecord(records.data() + at);
    if (!region.city.empty()) return region;
    if (!first) first = region;
  }
  return first;
}

// A text the layout carries: its fields are parted by '|' and its records
// ended by a zero byte; anything else the import takes back as it was.
ExportFault::Kind CarriedByPhoneDat(std::string_view utf8) {
  if (utf8.find('|') != std::string_view::npos) return ExportFault::Kind::kHasSeparator;
  if (utf8.find('\0') != std::string_view::npos) return ExportFault::Kind::kHasZeroByte;
  return ExportFault::Kind::kNone;
}

struct PhoneDatRecord {
  ExportFault::Kind fault = ExportFault::Kind::kNone;
  std::string fields;  // "province|city|postcode|area code", UTF-8
};

// The record of a place (GBK; empty for a prefix with a card type only).
// With a region, its names and numbers; a municipality's own record, whose
// city is empty, names the municipality twice, as files of the field do.
// Without one, the place split as the lookup splits it where the import
// joins the two back into the same bytes, else the whole place as the
// province: an import gives every such place back byte for byte.
PhoneDatRecord RecordOfPlace(const std::string& place, std::string_view region_records,
                             const codec::GbkCodec& codec) {
  PhoneDatRecord record;
  if (place.empty()) {
    record.fields = "|||";
    return record;
  }
  std::string province_gbk;
  std::string city_gbk;
  std::string postcode;
  std::string area_code;
  if (const std::optional<format::RegionView> region = RegionNamingCity(place, region_records)) {
    province_gbk = region->province;
    city_gbk = region->city.empty() ? region->province : region->city;
    AppendPostcode(postcode, region->postcode);
    AppendAreaCode(area_code, region->area_code);
  } else {
    const PlaceQuery split = PlaceQueryFromPlaceName(place, true);
    const bool joins_back =
        split.province.size() < place.size() && split.province + split.city == place &&
        codec.GbkToUtf8(split.province).ok() && codec.GbkToUtf8(split.city).ok() &&
        !(split.city == split.province && IsMunicipality(codec.GbkToUtf8(split.province).bytes));
    province_gbk = joins_back ? split.province : place;
    city_gbk = joins_back ? split.city : std::string();
  }
  const codec::Conversion province = codec.GbkToUtf8(province_gbk);
  const codec::Conversion city = codec.GbkToUtf8(city_gbk);
  if (!province.ok() || !city.ok()) {
    record.fault = ExportFault::Kind::kNotGbk;
    return record;
  }
  for (const std::string& name : {province.bytes, city.bytes}) {
    record.fault = CarriedByPhoneDat(name);
    if (record.fault != ExportFault::Kind::kNone) return record;
  }
  record.fields = province.bytes + "|" + city.bytes + "|" + postcode + "|" + area_code;
  return record;
}

}  // namespace

ExportedSources ExportSources(const StoredDatabase& db) {
  ExportedSources out;
  const auto fail = [&](ExportFault::Kind kind, std::int32_t prefix, std::int32_t region) {
    ExportedSources failed;
    failed.fault.kind = kind;
    failed.fault.prefix = prefix;
    failed.fault.region = region;
    return failed;
  };
  if (db.prefix_count == 0) return fail(ExportFault::Kind::kNoPrefixes, 0, 0);
  if (db.region_count == 0) return fail(ExportFault::Kind::kNoRegions, 0, 0);
  FirstRegions regions(db.RegionRecords());

  AppendHeader(out.prefix_source, static_cast<std::size_t>(db.prefix_count), files::kPrefixSource);
  for (std::int32_t i = 0; i < db.prefix_count; ++i) {
    const std::int32_t prefix = *format::EntryPrefix(i);
    if (!AppendPrefixLine(out.prefix_source, prefix, db.TextOf(prefix), regions)) {
      return fail(ExportFault::Kind::kPrefixText, prefix, 0);
    }
  }

  // The region file's header names it, as its GBK file name does.
  const std::string_view region_name = files::kRegionSourceGbk.substr(
      0, files::kRegionSourceGbk.size() - std::string_view(".txt").size());
  AppendHeader(out.region_source, static_cast<std::size_t>(db.region_count), region_name);
  for (std::int32_t r = 0; r < db.region_count; ++r) {
    const format::RegionView view = format::ViewRegionRecord(
        db.RegionRecords().data() + static_cast<std::size_t>(r) * format::kRegionRecordSize);
    if (!Carries(view.province, false) || !Carries(view.city, false) ||
        (!view.province.empty() && IsBlank(view.province.front())) || view.postcode < 0 ||
        view.postcode > 999999 || view.area_code < 1 || view.area_code > 9999) {
      return fail(ExportFault::Kind::kRegion, 0, r);
    }
    std::string& line = out.region_source;
    line += view.province;
    line += '*';
    line += view.city;
    line += '*';
    AppendPostcode(line, view.postcode);
    line += '*';
    AppendAreaCode(line, view.area_code);
    line += kLineEnd;
  }

  if (db.has_extension) {
    std::string lines;
    std::size_t count = 0;
    for (const format::MobileBlock& block : format::kExtensionBlocks) {
      for (std::int32_t prefix = block.first_prefix; prefix < block.end_prefix; ++prefix) {
        const std::string_view text = db.TextOf(prefix);
        if (text.empty()) continue;
        if (!AppendPrefixLine(lines, prefix, text, regions)) {
          return fail(ExportFault::Kind::kPrefixText, prefix, 0);
        }
        ++count;
      }
    }
    // An extension that lists nothing still came from a source of one line
    // at least: one unknown prefix, which it leaves out in the same way.
    if (count == 0) {
      AppendPrefixLine(lines, format::kExtensionBlocks[0].first_prefix,
                       std::string_view("\0\0\0", 3), regions);
      count = 1;
    }
    AppendHeader(out.extension_source, count, files::kExtensionSource);
    out.extension_source += lines;
  }

  for (const auto& [name, text] : {std::pair{files::kPrefixSource, &out.prefix_source},
                                   std::pair{files::kRegionSourceGbk, &out.region_source},
                                   std::pair{files::kExtensionSource, &out.extension_source}}) {
    if (!text->empty() && LooksLikeUtf8(*text)) {
      ExportedSources failed = fail(ExportFault::Kind::kLooksLikeUtf8, 0, 0);
      failed.fault.file = name;
      return failed;
    }
  }
  return out;
}

ExportedPhoneDat ExportPhoneDat(const StoredDatabase& db, std::string_view version,
                                const codec::GbkCodec& codec) {
  ExportedPhoneDat out;
  std::vector<std::string> records;
  std::vector<phone_dat::Entry> entries;
  std::unordered_map<std::string, std::uint32_t> record_of_place;
  std::unordered_map<std::string, std::uint8_t> byte_of_type;
  const auto fail = [&](std::int32_t prefix, ExportFault::Kind kind, std::string_view text) {
    ExportedPhoneDat failed;
    failed.fault.kind = kind;
    failed.fault.prefix = prefix;
    failed.fault.text = std::string(text);
    return failed;
  };

  for (std::int32_t prefix = format::kFirstPrefix; prefix < format::kEndPrefix; ++prefix) {
    const std::string_view stored = db.TextOf(prefix);
    if (stored.empty()) continue;
    std::array<char, format::kPrefixReadAreaSize> area{};
    std::copy_n(stored.data(), std::min(stored.size(), format::kMaxPrefixTextSize), area.data());
    const format::PrefixText text =
        format::DecodePrefixText(std::string_view(area.data(), area.size()));
    if (!text.place_name && !text.card_type) continue;

    std::uint8_t type = 0;
    if (text.card_type) {
      auto found = byte_of_type.find(*text.card_type);
      if (found == byte_of_type.end()) {
        // A name not among the eight has no byte: the file says unknown.
        const codec::Conversion name = codec.GbkToUtf8(*text.card_type);
        found = byte_of_type
                    .emplace(*text.card_type, name.ok() ? phone_dat::CardTypeByte(name.bytes) : 0)
                    .first;
      }
      type = found->second;
      if (type == 0) ++out.types_unnamed;
    }

    const std::string place = text.place_name.value_or(std::string());
    auto found = record_of_place.find(place);
    if (found == record_of_place.end()) {
      PhoneDatRecord record = RecordOfPlace(place, db.RegionRecords(), codec);
      if (record.fault != ExportFault::Kind::kNone) return fail(prefix, record.fault, place);
      records.push_back(std::move(record.fields));
      found = record_of_place.emplace(place, static_cast<std::uint32_t>(records.size() - 1)).first;
    }
    entries.push_back({static_cast<std::uint32_t>(prefix), found->second, type});
  }
  out.records = records.size();
  out.entries = entries.size();
  out.bytes = phone_dat::Write(version, records, entries);
  return out;
}

}  // namespace guishudi
