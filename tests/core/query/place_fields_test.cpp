// The province and city a batch shows for a place, as people write them.
#include "core/query/place_fields.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "core/format/gbk_texts.h"
#include "tests/support/gbk_text.h"
#include "tests/support/place_fields_check.h"

namespace guishudi {
namespace {

std::optional<std::string> Utf8(std::optional<std::string_view> gbk) {
  if (!gbk) return std::nullopt;
  return test::Utf8(*gbk);
}

TEST(PlaceFieldsTest, ProvinceShortAndCityWithoutTheProvincesWholeName) {
  struct Case {
    std::string_view place;
    std::optional<std::string_view> province;
    std::optional<std::string_view> city;
  };
  const Case cases[] = {
      {"山东省济南市", "山东", "济南市"},
      {"福建省福州市", "福建", "福州市"},
      {"吉林省吉林市", "吉林", "吉林市"},
      {"黑龙江省齐齐哈尔市", "黑龙江", "齐齐哈尔市"},
      {"吉林省延边朝鲜族自治州", "吉林", "延边朝鲜族自治州"},
      {"内蒙古锡林郭勒盟", "内蒙古", "锡林郭勒盟"},
      {"内蒙古自治区呼和浩特市", "内蒙古", "呼和浩特市"},
      {"广西南宁市", "广西", "南宁市"},
      {"广西壮族自治区南宁市", "广西", "南宁市"},
      {"广西自治区南宁市", "广西", "南宁市"},
      {"宁夏回族自治区银川市", "宁夏", "银川市"},
      {"新疆维吾尔自治区乌鲁木齐市", "新疆", "乌鲁木齐市"},
      {"西藏自治区拉萨市", "西藏", "拉萨市"},
      {"香港特别行政区", "香港", std::nullopt},
      // A municipality is its own city.
      {"北京市", "北京", "北京市"},
      {"上海市", "上海", "上海市"},
      {"重庆", "重庆", "重庆市"},
      {"天津市和平区", "天津", "和平区"},
      // Only a province: no city.
      {"广东省", "广东", std::nullopt},
      {"广东", "广东", std::nullopt},
      {"内蒙古自治区", "内蒙古", std::nullopt},
      // A city named after its province, written alone.
      {"吉林市", "吉林", "吉林市"},
      // No province at the start: the whole place is the city.
      {"潜江市", std::nullopt, "潜江市"},
      {"中国", std::nullopt, "中国"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.place));
    const std::string place = test::Gbk(c.place);
    const PlaceFields fields = FieldsOfPlace(place);
    EXPECT_EQ(Utf8(fields.province), c.province);
    EXPECT_EQ(Utf8(fields.city), c.city);
  }
}

// Every province of the table, written with its whole name, alone and
// before a city.
TEST(PlaceFieldsTest, EveryProvinceOfTheTableReadsBack) {
  for (const std::string_view utf8 :
       {"福建省",           "北京市", "天津市",         "河北省",        "山西省",
        "内蒙古自治区",     "辽宁省", "吉林省",         "黑龙江省",      "上海市",
        "江苏省",           "浙江省", "安徽省",         "江西省",        "山东省",
        "河南省",           "湖北省", "湖南省",         "广东省",        "广西壮族自治区",
        "海南省",           "四川省", "重庆市",         "贵州省",        "云南省",
        "西藏自治区",       "陕西省", "甘肃省",         "青海省",        "宁夏回族自治区",
        "新疆维吾尔自治区", "台湾省", "香港特别行政区", "澳门特别行政区"}) {
    const std::string whole = test::Gbk(utf8);
    const std::string with_city = whole + test::Gbk("某某市");
    test::ExpectPlaceFieldsReadBack(whole);
    test::ExpectPlaceFieldsReadBack(with_city);
    const PlaceFields fields = FieldsOfPlace(with_city);
    EXPECT_EQ(Utf8(fields.city), "某某市") << utf8;
  }
  for (const std::string_view province : gbk::kProvinceTable) {
    EXPECT_EQ(FieldsOfPlace(province).province, province);
  }
}

}  // namespace
}  // namespace guishudi
