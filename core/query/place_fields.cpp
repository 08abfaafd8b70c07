#include "core/query/place_fields.h"

#include <array>
#include <cstddef>

#include "core/format/gbk_texts.h"

namespace guishudi {
namespace {

// How each province of the table ends its whole name, in table order; an
// autonomous region is also met with the plain 自治区 ending.
// clang-format off
constexpr std::string_view kProvince = "\xca\xa1";               // 省
constexpr std::string_view kCity = "\xca\xd0";                   // 市
constexpr std::string_view kRegion = "\xd7\xd4\xd6\xce\xc7\xf8";  // 自治区
constexpr std::string_view kZhuangRegion = "\xd7\xb3\xd7\xe5\xd7\xd4\xd6\xce\xc7\xf8";  // 壮族自治区
constexpr std::string_view kHuiRegion = "\xbb\xd8\xd7\xe5\xd7\xd4\xd6\xce\xc7\xf8";  // 回族自治区
constexpr std::string_view kUygurRegion = "\xce\xac\xce\xe1\xb6\xfb\xd7\xd4\xd6\xce\xc7\xf8";  // 维吾尔自治区
constexpr std::string_view kSpecialRegion = "\xcc\xd8\xb1\xf0\xd0\xd0\xd5\xfe\xc7\xf8";  // 特别行政区
// clang-format on

constexpr std::array<std::string_view, gbk::kProvinceTable.size()> kWholeNameEndings = {
    kProvince,       // 福建
    kCity,           // 北京
    kCity,           // 天津
    kProvince,       // 河北
    kProvince,       // 山西
    kRegion,         // 内蒙古
    kProvince,       // 辽宁
    kProvince,       // 吉林
    kProvince,       // 黑龙江
    kCity,           // 上海
    kProvince,       // 江苏
    kProvince,       // 浙江
    kProvince,       // 安徽
    kProvince,       // 江西
    kProvince,       // 山东
    kProvince,       // 河南
    kProvince,       // 湖北
    kProvince,       // 湖南
    kProvince,       // 广东
    kZhuangRegion,   // 广西
    kProvince,       // 海南
    kProvince,       // 四川
    kCity,           // 重庆
    kProvince,       // 贵州
    kProvince,       // 云南
    kRegion,         // 西藏
    kProvince,       // 陕西
    kProvince,       // 甘肃
    kProvince,       // 青海
    kHuiRegion,      // 宁夏
    kUygurRegion,    // 新疆
    kProvince,       // 台湾
    kSpecialRegion,  // 香港
    kSpecialRegion,  // 澳门
};

// The four municipalities' whole names, which stand for their city too.
constexpr std::array<std::string_view, 4> kMunicipalities = {
    "\xb1\xb1\xbe\xa9\xca\xd0",  // 北京市
    "\xcc\xec\xbd\xf2\xca\xd0",  // 天津市
    "\xc9\xcf\xba\xa3\xca\xd0",  // 上海市
    "\xd6\xd8\xc7\xec\xca\xd0",  // 重庆市
};

std::optional<std::string_view> MunicipalityOf(std::string_view province) {
  for (const std::string_view whole : kMunicipalities) {
    if (whole.starts_with(province) && whole.size() == province.size() + kCity.size()) return whole;
  }
  return std::nullopt;
}

}  // namespace

PlaceFields FieldsOfPlace(std::string_view place_name) {
  for (std::size_t i = 0; i < gbk::kProvinceTable.size(); ++i) {
    const std::string_view province = gbk::kProvinceTable[i];
    if (!place_name.starts_with(province)) continue;
    std::string_view rest = place_name.substr(province.size());
    const std::string_view ending = kWholeNameEndings[i];
    if (rest.starts_with(ending)) {
      rest.remove_prefix(ending.size());
    } else if (ending.ends_with(kRegion) && rest.starts_with(kRegion)) {
      rest.remove_prefix(kRegion.size());
    } else if (rest.starts_with(kCity)) {
      // A city named after its province (吉林市 of 吉林省) written alone.
      return {province, place_name};
    }
    // A place that names only its province has no city, unless the
    // province is a municipality, which is its own city.
    if (rest.empty()) return {province, MunicipalityOf(province)};
    return {province, rest};
  }
  return {std::nullopt, place_name};
}

}  // namespace guishudi
