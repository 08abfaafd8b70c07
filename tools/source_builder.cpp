#include "tools/source_builder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <span>
#include <string_view>
#include <utility>

#include "codec/gbk_codec.h"
#include "core/convert/source_lines.h"
#include "core/convert/source_parser.h"
#include "core/file/file_names.h"
#include "core/format/address_extension.h"
#include "core/format/address_format.h"
#include "core/format/gbk_texts.h"
#include "core/format/text.h"
#include "core/query/place_match.h"
#include "core/query/region_search.h"
#include "tools/area_code_mergers.h"
#include "tools/area_records.h"
#include "tools/card_types.h"
#include "tools/newer_places.h"

namespace guishudi::tools {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr char kSeparator = kFieldSeparator;

// A region record in the bytes it is written with.
struct GbkRegion {
  std::string province;
  std::string city;
  bool own_code = false;
  int area_code = 0;
  bool county = false;
};

std::string AreaCodeText(int area_code) {
  std::string text = std::to_string(area_code);
  text.insert(text.begin(), '0');
  return text;
}

std::string PostcodeText(std::int32_t postcode) {
  std::string digits;
  AppendPostcode(digits, postcode);
  return digits;
}

// What the mobile lookup finds for a place: the area code of the first
// record it lists whose code is the city's own, else of the first record it
// lists; 0 when it lists none.
int AreaCodeOfPlace(const std::string& gbk_place, const std::vector<GbkRegion>& regions) {
  const PlaceQuery query = PlaceQueryFromPlaceName(gbk_place, /*strict=*/true);
  int first = 0;
  for (const GbkRegion& region : regions) {
    if (!PlaceMatches(query, region.province, region.city)) continue;
    if (region.own_code) return region.area_code;
    if (first == 0) first = region.area_code;
  }
  return first;
}

// The county records a strict mobile lookup of a place lists, in UTF-8.
std::vector<std::string> CountyRecordsOfPlace(const std::string& gbk_place,
                                              const std::vector<GbkRegion>& regions) {
  const PlaceQuery query = PlaceQueryFromPlaceName(gbk_place, /*strict=*/true);
  std::vector<std::string> names;
  for (const GbkRegion& region : regions) {
    if (region.county && PlaceMatches(query, region.province, region.city)) {
      names.push_back(codec::GbkToUtf8(region.province + region.city).bytes);
    }
  }
  return names;
}

std::string Header(std::size_t count, std::string_view name) {
  return std::to_string(count) + kSeparator + std::string(name) + std::string(kLineEnd);
}

// The text of a header line after its count.
std::string_view HeaderName(std::string_view line) {
  const std::size_t star = line.find(kSeparator);
  return star == std::string_view::npos ? std::string_view() : line.substr(star + 1);
}

// The region source: its text, and the GBK records the prefixes' places
// are matched against. An error text when a record cannot be written.
std::string BuildRegionText(const RegionTable& table, std::string& text,
                            std::vector<GbkRegion>& regions) {
  std::string lines;
  for (const RegionEntry& entry : table.records) {
    const codec::Conversion province = codec::Utf8ToGbk(entry.province);
    const codec::Conversion city = codec::Utf8ToGbk(entry.city);
    if (!province.ok() || !city.ok()) return "no GBK form for " + entry.province + entry.city;
    if (province.bytes.size() + city.bytes.size() > format::kMaxProvinceAndCitySize) {
      return "names too long for a region record: " + entry.province + entry.city;
    }
    lines += province.bytes + kSeparator + city.bytes + kSeparator + PostcodeText(entry.postcode) +
             kSeparator + AreaCodeText(entry.area_code) + std::string(kLineEnd);
    regions.push_back({province.bytes, city.bytes, entry.own_code, entry.area_code, entry.county});
  }
  text = Header(regions.size(), codec::Utf8ToGbk("全国邮编与区号").bytes) + lines;
  return {};
}

// The lines of the two prefix sources. Each distinct place is converted
// and looked up once, and each card type converted once: 700000 prefixes
// name only a few hundred places and a dozen types.
class PrefixLines {
 public:
  enum class File { kPlain, kExtension };

  PrefixLines(const std::vector<GbkRegion>& regions, BuildReport& report)
      : regions_(regions), report_(report) {
    plain_.reserve(std::size_t{format::kCompletePrefixCount} * 40);
  }

  // Appends the line of prefix to the text of file, whose place (UTF-8) is
  // empty when unknown; the third file takes only a prefix whose place or
  // card type is known. An error text when it cannot be written.
  std::string Append(int prefix, const std::string& place, File file) {
    const std::string_view card_type = CardTypeOfPrefix(prefix);
    if (file == File::kExtension && place.empty() && card_type.empty()) return {};
    const Place* known = nullptr;
    if (!place.empty()) {
      known = PlaceOf(place, file);
      if (known == nullptr)
        return "unusable place name for " + std::to_string(prefix) + ": " + place;
    }
    const std::string& gbk_place = known != nullptr ? known->gbk : kUnknownPlace;
    const int area_code = known != nullptr ? known->area_code : 0;
    const std::string& gbk_type = CardTypeText(card_type);
    if (gbk_type.empty()) return "no GBK form for a card type";
    if (gbk_place.size() + 1 + gbk_type.size() > format::kMaxPrefixTextSize) {
      return "prefix text too long for " + std::to_string(prefix);
    }

    std::string& body = file == File::kPlain ? plain_ : extension_;
    body += std::to_string(prefix);
    body += kSeparator;
    body += area_code == 0 ? std::string("0") : AreaCodeText(area_code);
    body += kSeparator;
    body += gbk_place;
    body += kSeparator;
    body += gbk_type;
    body += kLineEnd;
    if (file == File::kPlain) {
      ++report_.prefixes;
      if (known != nullptr) ++report_.known_prefixes;
    } else {
      ++report_.extension_prefixes;
    }
    Count(prefix / 10000, known != nullptr, !card_type.empty());
    return {};
  }

  [[nodiscard]] int places() const { return static_cast<int>(places_.size()); }
  [[nodiscard]] const std::string& body(File file) const {
    return file == File::kPlain ? plain_ : extension_;
  }

 private:
  struct Place {
    std::string gbk;
    int area_code = 0;
  };

  // The place's GBK name and area code, or nothing for a name that cannot
  // be written into the source. A place no record matches is reported with
  // the file that first names it.
  const Place* PlaceOf(const std::string& place, File file) {
    auto [it, inserted] = places_.try_emplace(place);
    if (inserted) {
      const codec::Conversion converted = codec::Utf8ToGbk(place);
      if (!converted.ok() || converted.bytes.empty() ||
          converted.bytes.find(kSeparator) != std::string::npos) {
        places_.erase(it);
        return nullptr;
      }
      it->second = {converted.bytes, AreaCodeOfPlace(converted.bytes, regions_)};
      if (it->second.area_code == 0) {
        (file == File::kPlain ? report_.unmatched_places : report_.unmatched_extension_places)
            .push_back(place);
      }
      // A place that only the third file names had no answer before the
      // counties came: its county's record is the answer it should get.
      if (file == File::kPlain) {
        for (const std::string& county : CountyRecordsOfPlace(converted.bytes, regions_)) {
          report_.places_listing_counties.push_back(place + ": " + county);
        }
      }
    }
    return &it->second;
  }

  // The per-block counts of the report, for blocks in the order written.
  void Count(int block, bool place, bool card_type) {
    std::vector<BlockReport>& blocks = report_.blocks;
    if (blocks.empty() || blocks.back().block != block) blocks.push_back({block});
    ++blocks.back().lines;
    blocks.back().places += place ? 1 : 0;
    blocks.back().card_types += card_type ? 1 : 0;
  }

  // The GBK form of a card type, "未知" for none, empty when it has none.
  const std::string& CardTypeText(std::string_view card_type) {
    auto [it, inserted] = card_types_.try_emplace(card_type);
    if (inserted) {
      const codec::Conversion converted = codec::Utf8ToGbk(card_type);
      if (card_type.empty()) {
        it->second = gbk::kUnknown;
      } else if (converted.ok()) {
        it->second = converted.bytes;
      }
    }
    return it->second;
  }

  const std::string kUnknownPlace = std::string(gbk::kUnknown);
  const std::vector<GbkRegion>& regions_;
  BuildReport& report_;
  std::map<std::string, Place> places_;
  std::map<std::string_view, std::string> card_types_;
  std::string plain_;
  std::string extension_;
};

}  // namespace

BuildOutcome BuildSources(const PlaceSource& source, const std::vector<CountyDivision>& counties) {
  BuildOutcome outcome;
  Sources& out = outcome.sources;
  BuildReport& report = out.report;

  // Every place in today's spelling, in the descriptions as in the prefixes.
  RegionTable table =
      BuildRegionTable([&](int code) { return PlaceOfToday(source.fixed_line_place(code)); });
  report.area_codes_moved = ApplyAreaCodeMergers(table.records);
  report.counties = AddCountyRecords(table.records, counties);
  report.area_records = AddAreaRecords(table.records);
  report.left_out_with_county_record =
      static_cast<int>(std::erase_if(table.left_out, [&](const LeftOutPlace& place) {
        return HasRecordFor(table.records, place);
      }));
  report.left_out = table.left_out;
  report.unreadable = table.unreadable;
  std::vector<GbkRegion> regions;
  if (std::string error = BuildRegionText(table, out.region_text, regions); !error.empty()) {
    return {std::move(error), {}};
  }
  report.region_records = static_cast<int>(regions.size());

  // The third file lists only what is known: most of its 500000 prefixes
  // were never handed out.
  using File = PrefixLines::File;
  PrefixLines lines(regions, report);
  for (const auto& [blocks, file] :
       {std::pair{std::span(format::kMobileBlocks), File::kPlain},
        std::pair{std::span(format::kExtensionBlocks), File::kExtension}}) {
    for (const format::MobileBlock& block : blocks) {
      for (int prefix = block.first_prefix; prefix < block.end_prefix; ++prefix) {
        std::string error = lines.Append(prefix, PlaceOfToday(source.mobile_place(prefix)), file);
        if (!error.empty()) return {std::move(error), {}};
      }
    }
  }
  report.places = lines.places();
  out.prefix_text = Header(static_cast<std::size_t>(report.prefixes), files::kPrefixSource) +
                    lines.body(File::kPlain);
  if (report.extension_prefixes > 0) {
    out.extension_text =
        Header(static_cast<std::size_t>(report.extension_prefixes), files::kExtensionSource) +
        lines.body(File::kExtension);
  }
  return outcome;
}

BuildOutcome CutSample(const Sources& full, int prefix_count, const std::vector<SampleCity>& cities,
                       const std::vector<int>& extension_groups) {
  BuildOutcome outcome;
  Sources& out = outcome.sources;

  const std::vector<std::string_view> prefixes = SplitLines(full.prefix_text);
  if (prefix_count < 0 || static_cast<std::size_t>(prefix_count) + 1 > prefixes.size()) {
    return {"the full sources have fewer prefixes than the sample asks for", {}};
  }
  std::string prefix_body;
  for (int i = 1; i <= prefix_count; ++i) {
    prefix_body += std::string(prefixes[static_cast<std::size_t>(i)]) + std::string(kLineEnd);
  }
  out.prefix_text =
      Header(static_cast<std::size_t>(prefix_count), files::kPrefixSource) + prefix_body;
  out.report.prefixes = prefix_count;

  std::vector<std::pair<std::string, std::string>> wanted;
  for (const SampleCity& city : cities) {
    const codec::Conversion province = codec::Utf8ToGbk(city.province);
    const codec::Conversion name = codec::Utf8ToGbk(city.city);
    if (!province.ok() || !name.ok()) return {"no GBK form for " + city.province + city.city, {}};
    wanted.emplace_back(province.bytes, name.bytes);
  }
  const std::vector<std::string_view> regions = SplitLines(full.region_text);
  std::string region_body;
  std::size_t count = 0;
  for (std::size_t i = 1; i < regions.size(); ++i) {
    const auto fields = SplitFields(regions[i]);
    if (!fields) continue;
    const std::pair<std::string, std::string> names((*fields)[0], (*fields)[1]);
    if (std::find(wanted.begin(), wanted.end(), names) == wanted.end()) continue;
    region_body += std::string(regions[i]) + std::string(kLineEnd);
    ++count;
  }
  out.region_text = Header(count, HeaderName(regions.empty() ? "" : regions[0])) + region_body;
  out.report.region_records = static_cast<int>(count);

  const std::vector<std::string_view> extension = SplitLines(full.extension_text);
  std::string extension_body;
  int extension_count = 0;
  for (std::size_t i = 1; i < extension.size(); ++i) {
    const auto fields = SplitFields(extension[i]);
    if (!fields) continue;
    const int group = ReadIntegerOr((*fields)[0], 0) / 1000;
    if (std::find(extension_groups.begin(), extension_groups.end(), group) ==
        extension_groups.end()) {
      continue;
    }
    extension_body += std::string(extension[i]) + std::string(kLineEnd);
    ++extension_count;
  }
  if (extension_count > 0) {
    out.extension_text =
        Header(static_cast<std::size_t>(extension_count), files::kExtensionSource) + extension_body;
  }
  out.report.extension_prefixes = extension_count;
  return outcome;
}

std::string WriteSources(const Sources& sources, const std::string& dir) {
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error) return "cannot create " + dir + ": " + error.message();
  const std::filesystem::path base(dir);
  const std::pair<std::string_view, const std::string*> outputs[] = {
      {files::kPrefixSource, &sources.prefix_text},
      {files::kRegionSource, &sources.region_text},
      {files::kExtensionSource, &sources.extension_text},
  };
  for (const auto& [name, text] : outputs) {
    if (name == files::kExtensionSource && text->empty()) continue;
    const std::filesystem::path path = base / std::string(name);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(text->data(), static_cast<std::streamsize>(text->size()));
    file.close();
    if (!file) return "cannot write " + path.string();
  }
  return {};
}

}  // namespace guishudi::tools
