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
#include "core/text.h"
#include "tools/card_types.h"

namespace guishudi::tools {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr char kSeparator = '*';
// The prefix ranges of the mobile lookup, in the order of the index.
constexpr int kRanges[][2] = {{1300000, 1400000}, {1500000, 1600000}};
// Those of the third file, "address_ext.txt".
constexpr int kExtensionRanges[][2] = {{1400000, 1500000}, {1600000, 2000000}};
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

// The data line of each prefix. Each distinct place is converted and looked
// up once, and each card type converted once: 700000 prefixes name only a
// few hundred places and a dozen card types.
class PrefixLines {
 public:
  PrefixLines(const PlaceSource& source, const std::vector<GbkRegion>& regions, BuildReport& report)
      : source_(source), regions_(regions), report_(report) {}

  struct Written {
    std::string error;   // empty unless the prefix cannot be written
    bool line = false;   // a line was written
    bool place = false;  // with a known place
  };

  enum class File { kPlain, kExtension };

  // Appends the line of prefix to the text of file: for the extension,
  // only when its place or its card type is known. Counts what it wrote in
  // the report's block.
  Written Write(int prefix, File file, std::string& out) {
    Written written;
    const std::string place = source_.mobile_place(prefix);
    std::string gbk_place(gbk::kUnknown);
    int area_code = 0;
    if (!place.empty()) {
      auto [it, inserted] = places_.try_emplace(place);
      if (inserted) {
        const cli::Conversion converted = cli::Utf8ToGbk(place);
        if (!converted.ok() || converted.bytes.empty() ||
            converted.bytes.find(kSeparator) != std::string::npos) {
          written.error = "unusable place name for " + std::to_string(prefix) + ": " + place;
          return written;
        }
        it->second = {converted.bytes, AreaCodeOfPlace(converted.bytes, regions_)};
        if (it->second.area_code == 0) {
          (file == File::kPlain ? report_.unmatched_places : report_.unmatched_extension_places)
              .push_back(place);
        }
      }
      gbk_place = it->second.gbk;
      area_code = it->second.area_code;
      written.place = true;
    }

    const std::string_view card_type = CardTypeOfPrefix(prefix);
    if (file == File::kExtension && !written.place && card_type.empty()) return written;
    auto [type_it, new_type] = card_types_.try_emplace(card_type);
    if (new_type) {
      const cli::Conversion converted = cli::Utf8ToGbk(card_type);
      if (card_type.empty()) {
        type_it->second = gbk::kUnknown;
      } else if (converted.ok()) {
        type_it->second = converted.bytes;
      }
    }
    const std::string& gbk_type = type_it->second;
    if (gbk_type.empty()) {
      written.error = "no GBK form for a card type";
      return written;
    }
    if (gbk_place.size() + 1 + gbk_type.size() > kMaxPrefixText) {
      written.error = "prefix text too long for " + std::to_string(prefix);
      return written;
    }

    out += std::to_string(prefix);
    out += kSeparator;
    out += area_code == 0 ? std::string("0") : AreaCodeText(area_code);
    out += kSeparator;
    out += gbk_place;
    out += kSeparator;
    out += gbk_type;
    out += kLineEnd;
    written.line = true;
    Count(prefix / 10000, written.place, !card_type.empty());
    return written;
  }

  [[nodiscard]] int Places() const { return static_cast<int>(places_.size()); }

 private:
  struct Place {
    std::string gbk;
    int area_code = 0;
  };

  void Count(int block, bool place, bool card_type) {
    std::vector<BlockReport>& blocks = report_.blocks;
    if (blocks.empty() || blocks.back().block != block) blocks.push_back({block});
    ++blocks.back().lines;
    blocks.back().places += place ? 1 : 0;
    blocks.back().card_types += card_type ? 1 : 0;
  }

  const PlaceSource& source_;
  const std::vector<GbkRegion>& regions_;
  BuildReport& report_;
  std::map<std::string, Place> places_;
  std::map<std::string_view, std::string> card_types_;
};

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
    regions.push_back({province.bytes, city.bytes, record.own_code, record.area_code});
  }
  report.region_records = static_cast<int>(regions.size());
  out.region_text = Header(regions.size(), cli::Utf8ToGbk("全国邮编与区号").bytes) + region_lines;

  PrefixLines lines(source, regions, report);
  std::string prefix_lines;
  prefix_lines.reserve(200000 * 40);
  for (const auto& range : kRanges) {
    for (int prefix = range[0]; prefix < range[1]; ++prefix) {
      const PrefixLines::Written written =
          lines.Write(prefix, PrefixLines::File::kPlain, prefix_lines);
      if (!written.error.empty()) return {written.error, {}};
      if (written.place) ++report.known_prefixes;
      ++report.prefixes;
    }
  }

  // The third file lists only what is known: most of its 500000 prefixes
  // were never handed out.
  std::string extension_lines;
  for (const auto& range : kExtensionRanges) {
    for (int prefix = range[0]; prefix < range[1]; ++prefix) {
      const PrefixLines::Written written =
          lines.Write(prefix, PrefixLines::File::kExtension, extension_lines);
      if (!written.error.empty()) return {written.error, {}};
      if (written.line) ++report.extension_prefixes;
    }
  }
  report.places = lines.Places();
  out.prefix_text =
      Header(static_cast<std::size_t>(report.prefixes), files::kPrefixSource) + prefix_lines;
  if (report.extension_prefixes > 0) {
    out.extension_text =
        Header(static_cast<std::size_t>(report.extension_prefixes), files::kExtensionSource) +
        extension_lines;
  }
  return outcome;
}

BuildOutcome CutSample(const Sources& full, int prefix_lines, const std::vector<SampleCity>& cities,
                       const std::vector<int>& extension_groups) {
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

  const std::vector<std::string_view> extension = Lines(full.extension_text);
  std::string extension_body;
  int extension_count = 0;
  for (std::size_t i = 1; i < extension.size(); ++i) {
    const int group = ReadIntegerOr(Field(extension[i], 0), 0) / 1000;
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
