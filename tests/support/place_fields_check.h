// The check every place name of a source must pass: the province and city
// a batch shows for it read as people write them and read back as the
// place. Shared by the tests of the sample and of the default sources.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "core/query/place_fields.h"
#include "tests/support/gbk_text.h"

namespace guishudi::test {

// The whole-name endings a province may be written with between its short
// name and the city.
inline bool IsProvinceEnding(std::string_view utf8) {
  static constexpr std::array<std::string_view, 8> kEndings = {
      "", "省", "市", "自治区", "壮族自治区", "回族自治区", "维吾尔自治区", "特别行政区"};
  for (const std::string_view ending : kEndings) {
    if (utf8 == ending) return true;
  }
  return false;
}

// Checks the fields of one GBK place name.
inline void ExpectPlaceFieldsReadBack(std::string_view gbk_place) {
  std::string place;
  ASSERT_NO_THROW(place = Utf8(gbk_place)) << Readable(gbk_place);
  SCOPED_TRACE(place);
  const PlaceFields fields = FieldsOfPlace(gbk_place);
  const std::string province = fields.province ? Utf8(*fields.province) : "";
  if (!fields.city) {
    // Only a province: its name, whole or short.
    ASSERT_TRUE(fields.province);
    EXPECT_TRUE(place.starts_with(province) && IsProvinceEnding(place.substr(province.size())));
    return;
  }
  const std::string city = Utf8(*fields.city);
  for (const std::string_view bad : {"省", "市", "自治区"}) EXPECT_FALSE(city.starts_with(bad));
  EXPECT_FALSE(city.empty());
  if (city == place) return;  // a municipality, or a place with no province
  if (city == province + "市" && place == province) return;  // a municipality, short
  ASSERT_TRUE(fields.province);
  ASSERT_TRUE(place.starts_with(province));
  ASSERT_TRUE(place.ends_with(city));
  ASSERT_GE(place.size(), province.size() + city.size());
  EXPECT_TRUE(IsProvinceEnding(
      place.substr(province.size(), place.size() - province.size() - city.size())));
}

// Checks every distinct place of a GBK source in the address.txt form:
// lines "field*field*place*card type", the first a header; "未知" is no place.
inline void ExpectEveryPlaceReadsBack(std::string_view source) {
  std::set<std::string_view> places;
  bool header = true;
  while (!source.empty()) {
    std::size_t end = source.find('\n');
    if (end == std::string_view::npos) end = source.size();
    std::string_view line = source.substr(0, end);
    source.remove_prefix(std::min(end + 1, source.size()));
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (std::exchange(header, false)) continue;
    const std::size_t first = line.find('*');
    const std::size_t second = line.find('*', first + 1);
    const std::size_t third = line.find('*', second + 1);
    if (third == std::string_view::npos) continue;
    const std::string_view place = line.substr(second + 1, third - second - 1);
    if (place.empty() || place == Gbk("未知")) continue;
    places.insert(place);
  }
  EXPECT_FALSE(places.empty());
  for (const std::string_view place : places) ExpectPlaceFieldsReadBack(place);
}

}  // namespace guishudi::test
