#include "core/convert/database_export.h"

#include <array>
#include <optional>
#include <unordered_map>
#include <vector>

#include "core/convert/database_changes.h"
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
  FirstRegions regions(db.RegionRecords());
  std::vector<std::string> records;
  std::vector<phone_dat::Entry> entries;
  std::unordered_map<std::string, std::uint32_t> record_of_place;
  std::unordered_map<std::string, std::uint8_t> byte_of_type;
  const auto utf8 = [&](std::string_view gbk, std::string& into) {
    codec::Conversion c = codec.GbkToUtf8(gbk);
    if (!c.ok()) return false;
    into = std::move(c.bytes);
    return into.find('|') == std::string::npos;
  };
  const auto fail = [&](std::int32_t prefix) {
    ExportedPhoneDat failed;
    failed.fault.kind = ExportFault::Kind::kNotGbk;
    failed.fault.prefix = prefix;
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
        std::string name;
        if (!utf8(*text.card_type, name)) return fail(prefix);
        found = byte_of_type.emplace(*text.card_type, phone_dat::CardTypeByte(name)).first;
      }
      type = found->second;
    }

    const std::string place = text.place_name.value_or(std::string());
    auto found = record_of_place.find(place);
    if (found == record_of_place.end()) {
      std::string province;
      std::string city;
      std::string postcode;
      std::string area_code;
      if (!place.empty()) {
        if (const std::optional<format::RegionRecord>& region = regions.Of(place)) {
          if (!utf8(region->province, province) || !utf8(region->city, city)) return fail(prefix);
          AppendPostcode(postcode, region->postcode);
          AppendAreaCode(area_code, region->area_code);
        } else {
          const PlaceQuery split = PlaceQueryFromPlaceName(place, true);
          const bool whole = split.province == split.city;
          if (!utf8(whole ? place : split.province, province)) return fail(prefix);
          if (!whole && !utf8(split.city, city)) return fail(prefix);
        }
      }
      records.push_back(province + "|" + city + "|" + postcode + "|" + area_code);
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
