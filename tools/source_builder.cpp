#include "tools/source_builder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string_view>

#include "cli/gbk_codec.h"
#include "core/file_names.h"
#include "core/gbk_texts.h"
#include "core/place_match.h"
#include "tools/area_code_mergers.h"
#include "tools/card_types.h"

namespace guishudi::tools {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr char kSeparator = '*';
// The prefix ranges of the mobile lookup, in the order of the index.
constexpr int kRanges[][2] = {{1300000, 1400000}, {1500000, 1600000}};
// Limits of the database: a prefix text is read into a 100-byte area with a
// zero after it, and a region record holds both names and their two zeros
// in 25 bytes.
constexpr std::size_t kMaxPrefixText = 99;
constexpr std::size_t kMaxRegionNames = 23;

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
  std::string digits = std::to_string(postcode);
  if (digits.size() < 6) digits.insert(0, 6 - digits.size(), '0');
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
      names.push_back(cli::GbkToUtf8(region.province + region.city).bytes);
    }
  }
  return names;
}

std::string Header(std::size_t count, std::string_view name) {
  return std::to_string(count) + kSeparator + std::string(name) + std::string(kLineEnd);
}

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find(kLineEnd);
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + kLineEnd.size());
  }
  return lines;
}

std::string_view Field(std::string_view line, int index) {
  for (int i = 0; i < index; ++i) {
    const std::size_t at = line.find(kSeparator);
    if (at == std::string_view::npos) return {};
    line.remove_prefix(at + 1);
  }
  return line.substr(0, line.find(kSeparator));
}

}  // namespace

BuildOutcome BuildSources(const PlaceSource& source, const std::vector<CountyDivision>& counties) {
  BuildOutcome outcome;
  Sources& out = outcome.sources;
  BuildReport& report = out.report;

  RegionTable table = BuildRegionTable(source.fixed_line_place);
  report.area_codes_moved = ApplyAreaCodeMergers(table.records);
  report.counties = AddCountyRecords(table.records, counties);
  report.left_out_with_county_record =
      static_cast<int>(std::erase_if(table.left_out, [&](const LeftOutPlace& place) {
        return HasRecordFor(table.records, place);
      }));
  report.left_out = table.left_out;
  report.unreadable = table.unreadable;

  std::vector<GbkRegion> regions;
  std::string region_lines;
  for (const RegionRecord& record : table.records) {
    const cli::Conversion province = cli::Utf8ToGbk(record.province);
    const cli::Conversion city = cli::Utf8ToGbk(record.city);
    if (!province.ok() || !city.ok()) {
      return {"no GBK form for " + record.province + record.city, {}};
    }
    if (province.bytes.size() + city.bytes.size() > kMaxRegionNames) {
      return {"names too long for a region record: " + record.province + record.city, {}};
    }
    region_lines += province.bytes + kSeparator + city.bytes + kSeparator +
                    PostcodeText(record.postcode) + kSeparator + AreaCodeText(record.area_code) +
                    std::string(kLineEnd);
    regions.push_back(
        {province.bytes, city.bytes, record.own_code, record.area_code, record.county});
  }
  report.region_records = static_cast<int>(regions.size());
  out.region_text = Header(regions.size(), cli::Utf8ToGbk("全国邮编与区号").bytes) + region_lines;

  // Each distinct place is converted and looked up once: 200000 prefixes
  // name only a few hundred places.
  struct Place {
    std::string gbk;
    int area_code = 0;
  };
  std::map<std::string, Place> places;
  std::map<std::string_view, std::string> card_types;
  std::string prefix_lines;
  prefix_lines.reserve(200000 * 40);
  for (const auto& range : kRanges) {
    for (int prefix = range[0]; prefix < range[1]; ++prefix) {
      const std::string place = source.mobile_place(prefix);
      std::string gbk_place(gbk::kUnknown);
      int area_code = 0;
      if (!place.empty()) {
        auto [it, inserted] = places.try_emplace(place);
        if (inserted) {
          const cli::Conversion converted = cli::Utf8ToGbk(place);
          if (!converted.ok() || converted.bytes.empty() ||
              converted.bytes.find(kSeparator) != std::string::npos) {
            return {"unusable place name for " + std::to_string(prefix) + ": " + place, {}};
          }
          it->second = {converted.bytes, AreaCodeOfPlace(converted.bytes, regions)};
          if (it->second.area_code == 0) report.unmatched_places.push_back(place);
          for (const std::string& county : CountyRecordsOfPlace(converted.bytes, regions)) {
            report.places_listing_counties.push_back(place + ": " + county);
          }
        }
        gbk_place = it->second.gbk;
        area_code = it->second.area_code;
        ++report.known_prefixes;
      }

      // A handful of card types serve all 200000 prefixes: each is
      // converted once.
      const std::string_view card_type = CardTypeOfPrefix(prefix);
      auto [type_it, new_type] = card_types.try_emplace(card_type);
      if (new_type) {
        const cli::Conversion converted = cli::Utf8ToGbk(card_type);
        if (card_type.empty()) {
          type_it->second = gbk::kUnknown;
        } else if (converted.ok()) {
          type_it->second = converted.bytes;
        }
      }
      const std::string& gbk_type = type_it->second;
      if (gbk_type.empty()) return {"no GBK form for a card type", {}};
      if (gbk_place.size() + 1 + gbk_type.size() > kMaxPrefixText) {
        return {"prefix text too long for " + std::to_string(prefix), {}};
      }

      prefix_lines += std::to_string(prefix);
      prefix_lines += kSeparator;
      prefix_lines += area_code == 0 ? std::string("0") : AreaCodeText(area_code);
      prefix_lines += kSeparator;
      prefix_lines += gbk_place;
      prefix_lines += kSeparator;
      prefix_lines += gbk_type;
      prefix_lines += kLineEnd;
      ++report.prefixes;
    }
  }
  report.places = static_cast<int>(places.size());
  out.prefix_text =
      Header(static_cast<std::size_t>(report.prefixes), files::kPrefixSource) + prefix_lines;
  return outcome;
}

BuildOutcome CutSample(const Sources& full, int prefix_lines,
                       const std::vector<SampleCity>& cities) {
  BuildOutcome outcome;
  Sources& out = outcome.sources;

  const std::vector<std::string_view> prefixes = Lines(full.prefix_text);
  if (prefix_lines < 0 || static_cast<std::size_t>(prefix_lines) + 1 > prefixes.size()) {
    return {"the full sources have fewer prefixes than the sample asks for", {}};
  }
  std::string prefix_body;
  for (int i = 1; i <= prefix_lines; ++i) {
    prefix_body += std::string(prefixes[static_cast<std::size_t>(i)]) + std::string(kLineEnd);
  }
  out.prefix_text =
      Header(static_cast<std::size_t>(prefix_lines), files::kPrefixSource) + prefix_body;
  out.report.prefixes = prefix_lines;

  std::vector<std::pair<std::string, std::string>> wanted;
  for (const SampleCity& city : cities) {
    const cli::Conversion province = cli::Utf8ToGbk(city.province);
    const cli::Conversion name = cli::Utf8ToGbk(city.city);
    if (!province.ok() || !name.ok()) return {"no GBK form for " + city.province + city.city, {}};
    wanted.emplace_back(province.bytes, name.bytes);
  }
  const std::vector<std::string_view> regions = Lines(full.region_text);
  std::string region_body;
  std::size_t count = 0;
  for (std::size_t i = 1; i < regions.size(); ++i) {
    const std::pair<std::string, std::string> names(Field(regions[i], 0), Field(regions[i], 1));
    if (std::find(wanted.begin(), wanted.end(), names) == wanted.end()) continue;
    region_body += std::string(regions[i]) + std::string(kLineEnd);
    ++count;
  }
  out.region_text = Header(count, Field(regions.empty() ? "" : regions[0], 1)) + region_body;
  out.report.region_records = static_cast<int>(count);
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
  };
  for (const auto& [name, text] : outputs) {
    const std::filesystem::path path = base / std::string(name);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(text->data(), static_cast<std::streamsize>(text->size()));
    file.close();
    if (!file) return "cannot write " + path.string();
  }
  return {};
}

}  // namespace guishudi::tools
