#include "tools/region_table.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "codec/gbk_codec.h"
#include "core/format/gbk_texts.h"
#include "tools/postcodes.h"

namespace guishudi::tools {
namespace {

constexpr std::string_view kProvinceSuffix = "省";
constexpr std::string_view kListSeparator = "、";
// What may follow a city's short name in a description: 福州市, 铜仁地区,
// 兴安盟, and the autonomous prefectures, whose full names end in 自治州 after
// the names of their peoples (延边朝鲜族自治州).
constexpr std::array<std::string_view, 4> kCitySuffixes = {"", "市", "地区", "盟"};
constexpr std::string_view kAutonomousPrefecture = "自治州";

// A slip in the geocoder's data: 0731's description spells 株洲 "株州".
struct Alias {
  std::string_view written;
  std::string_view meant;
};
constexpr std::array<Alias, 1> kAliases = {{{"株州市", "株洲市"}}};

// Cities that dial through a neighbour's area code and that the geocoder's
// fixed-line data therefore never names: it describes each code by one city.
struct SharedCode {
  std::string_view province;
  std::string_view city;
  int area_code;
};
constexpr std::array<SharedCode, 8> kSharedCodes = {{
    {"安徽", "亳州", 558},    // with 阜阳
    {"海南", "三亚", 898},    // the whole province dials 0898
    {"广西", "崇左", 771},    // with 南宁
    {"广西", "来宾", 772},    // with 柳州
    {"广西", "贺州", 774},    // with 梧州
    {"广西", "贵港", 775},    // with 玉林
    {"甘肃", "金昌", 935},    // with 武威
    {"甘肃", "嘉峪关", 937},  // with 酒泉
}};

// The province table in UTF-8, converted from the bytes the lookup uses so
// that both always agree.
const std::vector<std::string>& Provinces() {
  static const std::vector<std::string> provinces = [] {
    std::vector<std::string> out;
    for (const std::string_view gbk : gbk::kProvinceTable) {
      out.push_back(codec::GbkToUtf8(gbk).bytes);
    }
    return out;
  }();
  return provinces;
}

std::vector<std::string_view> Split(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at - start));
    if (at == std::string_view::npos) return parts;
    start = at + separator.size();
  }
}

bool IsCitySuffix(std::string_view rest) {
  return std::find(kCitySuffixes.begin(), kCitySuffixes.end(), rest) != kCitySuffixes.end() ||
         rest.ends_with(kAutonomousPrefecture);
}

// The table entry of the province whose short name, followed by a usual
// suffix, makes the name; the longest such short name wins.
const CityPostcode* FindCity(std::string_view province, std::string_view name) {
  const CityPostcode* best = nullptr;
  for (const CityPostcode& entry : CityPostcodes()) {
    if (entry.province != province || !name.starts_with(entry.city)) continue;
    if (!IsCitySuffix(name.substr(entry.city.size()))) continue;
    if (best == nullptr || entry.city.size() > best->city.size()) best = &entry;
  }
  return best;
}

std::string_view Unalias(std::string_view name) {
  for (const Alias& alias : kAliases) {
    if (name == alias.written) return alias.meant;
  }
  return name;
}

bool HasRecord(const std::vector<RegionEntry>& records, std::string_view province,
               std::string_view city, int area_code) {
  return std::any_of(records.begin(), records.end(), [&](const RegionEntry& r) {
    return r.province == province && r.city == city && r.area_code == area_code;
  });
}

// The province named at the start of a description, or nothing.
const std::string* ProvinceOf(std::string_view description) {
  for (const std::string& candidate : Provinces()) {
    if (!candidate.empty() && description.starts_with(candidate)) return &candidate;
  }
  return nullptr;
}

// The records of the cities one area code's description names, in its
// order; the first is the one whose code it is.
void AddDescribedCities(RegionTable& table, int code, const std::string& description) {
  const std::string* province = ProvinceOf(description);
  if (province == nullptr) {
    table.unreadable.push_back(description);
    return;
  }
  std::string_view rest = std::string_view(description).substr(province->size());
  if (rest.starts_with(kProvinceSuffix)) rest.remove_prefix(kProvinceSuffix.size());

  bool first = true;
  for (const std::string_view written : Split(rest, kListSeparator)) {
    const std::string_view name = Unalias(written);
    const CityPostcode* city = FindCity(*province, name);
    if (city == nullptr) {
      table.left_out.push_back({*province, std::string(name), code});
    } else if (!HasRecord(table.records, city->province, city->city, code)) {
      table.records.push_back(
          {std::string(city->province), std::string(city->city), city->postcode, code, first});
    }
    first = false;
  }
}

// The cities that share a neighbour's code, where the geocoder knows the
// code at all.
void AddSharedCodes(RegionTable& table, const std::vector<int>& described) {
  for (const SharedCode& shared : kSharedCodes) {
    if (std::find(described.begin(), described.end(), shared.area_code) == described.end()) {
      continue;
    }
    const CityPostcode* city = FindCity(shared.province, shared.city);
    if (city != nullptr &&
        !HasRecord(table.records, city->province, city->city, shared.area_code)) {
      table.records.push_back({std::string(city->province), std::string(city->city), city->postcode,
                               shared.area_code, true});
    }
  }
}

}  // namespace

std::vector<int> CandidateAreaCodes() {
  std::vector<int> codes = {10};
  for (int code = 20; code <= 29; ++code) codes.push_back(code);
  for (int code = 300; code <= 999; ++code) codes.push_back(code);
  return codes;
}

RegionTable BuildRegionTable(const std::function<std::string(int)>& describe) {
  RegionTable table;
  std::vector<int> described;
  for (const int code : CandidateAreaCodes()) {
    const std::string description = describe(code);
    if (description.empty()) continue;
    described.push_back(code);
    AddDescribedCities(table, code, description);
  }
  AddSharedCodes(table, described);
  std::stable_sort(
      table.records.begin(), table.records.end(),
      [](const RegionEntry& a, const RegionEntry& b) { return a.area_code < b.area_code; });
  return table;
}

}  // namespace guishudi::tools
