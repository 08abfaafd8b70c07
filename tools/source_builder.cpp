#include "tools/source_builder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string_view>

#include "codec/gbk_codec.h"
#include "core/address_format.h"
#include "core/file_names.h"
#include "core/gbk_texts.h"
#include "core/place_match.h"
#include "core/region_search.h"
#include "core/source_lines.h"
#include "core/source_parser.h"
#include "tools/card_types.h"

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

std::string Header(std::size_t count, std::string_view name) {
  return std::to_string(count) + kSeparator + std::string(name) + std::string(kLineEnd);
}

// The text of a header line after its count.
std::string_view HeaderName(std::string_view line) {
  const std::size_t star = line.find(kSeparator);
  return star == std::string_view::npos ? std::string_view() : line.substr(star + 1);
}

}  // namespace

BuildOutcome BuildSources(const PlaceSource& source) {
  BuildOutcome outcome;
  Sources& out = outcome.sources;
  BuildReport& report = out.report;

  const RegionTable table = BuildRegionTable(source.fixed_line_place);
  report.left_out = table.left_out;
  report.unreadable = table.unreadable;

  std::vector<GbkRegion> regions;
  std::string region_lines;
  for (const RegionRecord& record : table.records) {
    const codec::Conversion province = codec::Utf8ToGbk(record.province);
    const codec::Conversion city = codec::Utf8ToGbk(record.city);
    if (!province.ok() || !city.ok()) {
      return {"no GBK form for " + record.province + record.city, {}};
    }
    if (province.bytes.size() + city.bytes.size() > format::kMaxProvinceAndCitySize) {
      return {"names too long for a region record: " + record.province + record.city, {}};
    }
    region_lines += province.bytes + kSeparator + city.bytes + kSeparator +
                    PostcodeText(record.postcode) + kSeparator + AreaCodeText(record.area_code) +
                    std::string(kLineEnd);
    regions.push_back({province.bytes, city.bytes, record.own_code, record.area_code});
  }
  report.region_records = static_cast<int>(regions.size());
  out.region_text = Header(regions.size(), codec::Utf8ToGbk("全国邮编与区号").bytes) + region_lines;

  // Each distinct place is converted and looked up once: 200000 prefixes
  // name only a few hundred places.
  struct Place {
    std::string gbk;
    int area_code = 0;
  };
  std::map<std::string, Place> places;
  std::map<std::string_view, std::string> card_types;
  std::string prefix_lines;
  prefix_lines.reserve(std::size_t{format::kCompletePrefixCount} * 40);
  for (const format::MobileBlock& block : format::kMobileBlocks) {
    for (int prefix = block.first_prefix; prefix < block.end_prefix; ++prefix) {
      const std::string place = source.mobile_place(prefix);
      std::string gbk_place(gbk::kUnknown);
      int area_code = 0;
      if (!place.empty()) {
        auto [it, inserted] = places.try_emplace(place);
        if (inserted) {
          const codec::Conversion converted = codec::Utf8ToGbk(place);
          if (!converted.ok() || converted.bytes.empty() ||
              converted.bytes.find(kSeparator) != std::string::npos) {
            return {"unusable place name for " + std::to_string(prefix) + ": " + place, {}};
          }
          it->second = {converted.bytes, AreaCodeOfPlace(converted.bytes, regions)};
          if (it->second.area_code == 0) report.unmatched_places.push_back(place);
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
        const codec::Conversion converted = codec::Utf8ToGbk(card_type);
        if (card_type.empty()) {
          type_it->second = gbk::kUnknown;
        } else if (converted.ok()) {
          type_it->second = converted.bytes;
        }
      }
      const std::string& gbk_type = type_it->second;
      if (gbk_type.empty()) return {"no GBK form for a card type", {}};
      if (gbk_place.size() + 1 + gbk_type.size() > format::kMaxPrefixTextSize) {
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

  const std::vector<std::string_view> prefixes = SplitLines(full.prefix_text);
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
