// guishudi-make-sources: writes "address.txt", "address_ext.txt" and
// "全国邮编与区号.txt" from libphonenumber's offline geocoder, the carrier
// table, the project's postcode table and the county table in data/.
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/geocoder.h"
#include "tools/newer_places.h"
#include "tools/source_builder.h"

namespace {

using guishudi::tools::BuildOutcome;
using guishudi::tools::BuildReport;
using guishudi::tools::SampleCity;

constexpr std::string_view kUsage =
    "usage: guishudi-make-sources [--sample] [--counties FILE] [--newer FILE] OUTDIR\n"
    "Writes address.txt, address_ext.txt and 全国邮编与区号.txt (GBK, CR LF) into OUTDIR.\n"
    "--sample writes the small cut kept in data/sample instead.\n"
    "--counties reads the county table from FILE instead of the source tree's\n"
    "data/county_regions.tsv.\n"
    "--newer reads the places libphonenumber gained after the geocoder's version\n"
    "from FILE instead of the source tree's data/newer_mobile_places.tsv.\n";

// The cut kept in data/sample: the first thousand prefixes (all of 1300)
// and the cities they name most, with the ones the tests ask for.
constexpr int kSamplePrefixes = 1000;
const std::vector<SampleCity> kSampleCities = {
    {"北京", ""},       {"上海", ""},           {"天津", ""},     {"重庆", ""},
    {"广东", "广州"},   {"广东", "深圳"},       {"广东", "佛山"}, {"广东", "江门"},
    {"广东", "汕头"},   {"福建", "福州"},       {"福建", "厦门"}, {"福建", "泉州"},
    {"福建", "三明"},   {"内蒙古", "呼和浩特"}, {"江苏", "南京"}, {"江苏", "无锡"},
    {"江苏", "苏州"},   {"浙江", "杭州"},       {"浙江", "宁波"}, {"浙江", "温州"},
    {"湖北", "武汉"},   {"海南", "海口"},       {"陕西", "西安"}, {"甘肃", "兰州"},
    {"辽宁", "沈阳"},   {"辽宁", "大连"},       {"辽宁", "铁岭"}, {"黑龙江", "哈尔滨"},
    {"吉林", "长春"},   {"山东", "济南"},       {"山东", "青岛"}, {"河南", "郑州"},
    {"湖南", "长沙"},   {"江西", "南昌"},       {"安徽", "合肥"}, {"山西", "太原"},
    {"河北", "石家庄"}, {"四川", "成都"},       {"贵州", "贵阳"}, {"云南", "昆明"},
    {"广西", "南宁"},   {"新疆", "乌鲁木齐"},   {"宁夏", "银川"}, {"青海", "西宁"},
};

// The third file of the sample: the thousand prefixes of two groups, one
// with places and one without.
const std::vector<int> kSampleExtensionGroups = {1861, 1991};

void PrintReport(const BuildReport& report) {
  std::printf("prefixes: %d, with a known place: %d\n", report.prefixes, report.known_prefixes);
  std::printf("prefixes of address_ext.txt: %d\n", report.extension_prefixes);
  std::printf("per block: lines, with a place, with a card type\n");
  for (const guishudi::tools::BlockReport& block : report.blocks) {
    std::printf("  %d: %d, %d, %d\n", block.block, block.lines, block.places, block.card_types);
  }
  std::printf("region records: %d\n", report.region_records);

  // One line per place, with every area code that named it.
  std::map<std::string, std::string> left_out;
  std::vector<std::string> order;
  for (const auto& place : report.left_out) {
    const std::string key = place.province + " " + place.name;
    auto [it, inserted] = left_out.try_emplace(key);
    if (inserted) order.push_back(key);
    it->second += (it->second.empty() ? "0" : ", 0") + std::to_string(place.area_code);
  }
  std::printf("places named by an area code but left out (no postcode in either table): %zu\n",
              order.size());
  for (const std::string& key : order) {
    std::printf("  %s (%s)\n", key.c_str(), left_out[key].c_str());
  }
  for (const std::string& text : report.unreadable) {
    std::printf("area-code description with no province, skipped: %s\n", text.c_str());
  }
  if (report.left_out_with_county_record > 0) {
    std::printf("places named by an area code that have a county's record instead: %d\n",
                report.left_out_with_county_record);
  }
  std::printf("records moved to the area code in service: %d\n", report.area_codes_moved);
  const std::size_t unmatched =
      report.unmatched_places.size() + report.unmatched_extension_places.size();
  std::printf("known places: %d, found by a strict mobile lookup: %d\n", report.places,
              report.places - static_cast<int>(unmatched));
  for (const std::string& place : report.unmatched_places) {
    std::printf("  not found: %s\n", place.c_str());
  }
  for (const std::string& place : report.unmatched_extension_places) {
    std::printf("  not found, named only in address_ext.txt: %s\n", place.c_str());
  }

  const guishudi::tools::CountyRecordsReport& counties = report.counties;
  std::printf(
      "county-level divisions: %d, with a record: %d (%d added, %d already present "
      "under the same name), left out for want of a postcode: %d\n",
      counties.divisions, counties.added + counties.already_present, counties.added,
      counties.already_present, counties.without_postcode);
  if (counties.cities_added > 0) {
    std::printf("prefecture-level cities without counties added from the county table: %d\n",
                counties.cities_added);
  }
  std::printf("records of areas that are no division (雄安): %d\n", report.area_records);
  std::printf("known places whose strict mobile lookup lists a county's record: %zu\n",
              report.places_listing_counties.size());
  for (const std::string& listed : report.places_listing_counties) {
    std::printf("  %s\n", listed.c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  bool sample = false;
  std::string county_path = GUISHUDI_COUNTY_TABLE;
  std::string newer_path = GUISHUDI_NEWER_PLACES;
  while (!args.empty() && (args.front() == "--sample" || args.front() == "--counties" ||
                           args.front() == "--newer")) {
    if (args.front() == "--sample") {
      sample = true;
      args.erase(args.begin());
    } else if (args.size() >= 2) {
      (args.front() == "--counties" ? county_path : newer_path) = args[1];
      args.erase(args.begin(), args.begin() + 2);
    } else {
      break;
    }
  }
  if (args.size() != 1 || args.front().empty() || args.front().front() == '-') {
    std::fputs(kUsage.data(), stderr);
    return 2;
  }
  const std::string out_dir(args.front());

  const auto start = std::chrono::steady_clock::now();
  const guishudi::tools::CountyTable counties = guishudi::tools::ReadCountyTable(county_path);
  if (!counties.ok()) {
    std::fprintf(stderr, "guishudi-make-sources: %s\n", counties.error.c_str());
    return 1;
  }
  guishudi::tools::NewerPlaces newer = guishudi::tools::ReadNewerPlaces(newer_path);
  if (!newer.ok()) {
    std::fprintf(stderr, "guishudi-make-sources: %s\n", newer.error.c_str());
    return 1;
  }
  const std::size_t newer_count = newer.places.size();
  const guishudi::tools::Geocoder geocoder;
  const guishudi::tools::PlaceSource source = guishudi::tools::WithNewerPlaces(
      {
          [&](int prefix) { return geocoder.MobilePlace(prefix); },
          [&](int area_code) { return geocoder.FixedLinePlace(area_code); },
      },
      std::move(newer));
  BuildOutcome outcome = guishudi::tools::BuildSources(source, counties.divisions);
  if (!outcome.ok()) {
    std::fprintf(stderr, "guishudi-make-sources: %s\n", outcome.error.c_str());
    return 1;
  }
  const BuildReport full_report = outcome.sources.report;
  if (sample) {
    outcome = guishudi::tools::CutSample(outcome.sources, kSamplePrefixes, kSampleCities,
                                         kSampleExtensionGroups);
    if (!outcome.ok()) {
      std::fprintf(stderr, "guishudi-make-sources: %s\n", outcome.error.c_str());
      return 1;
    }
  }
  const std::string error = guishudi::tools::WriteSources(outcome.sources, out_dir);
  if (!error.empty()) {
    std::fprintf(stderr, "guishudi-make-sources: %s\n", error.c_str());
    return 1;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  std::printf("wrote the sources into %s in %.2f s\n", out_dir.c_str(), seconds);
  if (sample) {
    std::printf("sample: %d prefixes, %d of address_ext.txt, %d region records\n",
                outcome.sources.report.prefixes, outcome.sources.report.extension_prefixes,
                outcome.sources.report.region_records);
  }
  std::printf("places of libphonenumber newer than the geocoder's, from %s: %zu\n",
              newer_path.c_str(), newer_count);
  PrintReport(full_report);
  return 0;
}
