#include "core/convert/place_names.h"

#include <algorithm>
#include <array>

namespace guishudi {
namespace {

using Kind = PlaceName::Kind;

// docs/data_sources.md gives the source of each row.
constexpr std::array kPlaceNames = std::to_array<PlaceName>({
    {"湖北", "襄樊", "襄阳", Kind::kFormerName, "2010-12-09"},
    {"云南", "思茅", "普洱", Kind::kFormerName, "2007-01-21"},
    {"新疆", "巴州", "巴音郭楞", Kind::kShortName, "巴音郭楞蒙古自治州"},
    {"新疆", "博州", "博尔塔拉", Kind::kShortName, "博尔塔拉蒙古自治州"},
    {"新疆", "克州", "克孜勒苏", Kind::kShortName, "克孜勒苏柯尔克孜自治州"},
    // 共和县 of 海南藏族自治州, which the county table leaves without a record
    // for want of a postcode.
    {"青海", "共和", "海南", Kind::kCountyOf, "county table, 632521"},
    // The cities the province governs itself around 0728, which files of
    // the field call 江汉 with 仙桃's postcode; Wuhan's district 江汉 is 027.
    {"湖北", "江汉", "仙桃", Kind::kAreaOf, "0728: 仙桃, 潜江, 天门"},
    // A region file of before the new area had its record: the seat of its
    // administration.
    {"河北", "雄安", "容城", Kind::kAreaOf, "seat of the administration"},
});

constexpr std::array<std::string_view, 4> kMunicipalities = {"北京", "上海", "天津", "重庆"};

}  // namespace

std::span<const PlaceName> PlaceNames() { return kPlaceNames; }

std::vector<std::string> OtherNamesOf(std::string_view province, std::string_view city) {
  std::vector<std::string> names;
  for (const PlaceName& row : kPlaceNames) {
    if (row.province != province) continue;
    if (row.name == city) {
      std::string name(row.region_name);
      if (row.kind == Kind::kCountyOf) name += row.name;
      names.push_back(std::move(name));
    }
    if (row.kind == Kind::kFormerName && row.region_name == city) {
      names.emplace_back(row.name);
    }
  }
  return names;
}

std::string_view TodaysName(std::string_view province, std::string_view city) {
  for (const PlaceName& row : kPlaceNames) {
    if (row.kind == Kind::kFormerName && row.province == province && row.name == city) {
      return row.region_name;
    }
  }
  return city;
}

bool IsMunicipality(std::string_view province) {
  return std::find(kMunicipalities.begin(), kMunicipalities.end(), province) !=
         kMunicipalities.end();
}

}  // namespace guishudi
