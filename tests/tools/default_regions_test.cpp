// The default region list: libphonenumber's data with the county table of
// data/, converted as the build converts it, answering what users ask of it.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/convert/converter.h"
#include "core/convert/place_names.h"
#include "core/file/data_file.h"
#include "core/query/query.h"
#include "tests/support/gbk_text.h"
#include "tests/support/place_fields_check.h"
#include "tests/support/test_database.h"
#include "tools/county_table.h"
#include "tools/geocoder.h"
#include "tools/newer_places.h"
#include "tools/source_builder.h"

namespace guishudi::tools {
namespace {

// Built and converted once: the geocoder is asked 200000 times.
class DefaultRegions : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const CountyTable counties = ReadCountyTable(GUISHUDI_COUNTY_TABLE);
    ASSERT_TRUE(counties.ok()) << counties.error;
    NewerPlaces newer = ReadNewerPlaces(GUISHUDI_NEWER_PLACES);
    ASSERT_TRUE(newer.ok()) << newer.error;
    const Geocoder geocoder;
    const PlaceSource source =
        WithNewerPlaces({[&](int prefix) { return geocoder.MobilePlace(prefix); },
                         [&](int code) { return geocoder.FixedLinePlace(code); }},
                        std::move(newer));
    outcome_ = std::make_unique<BuildOutcome>(BuildSources(source, counties.divisions));
    ASSERT_TRUE(outcome_->ok()) << outcome_->error;

    dir_ = std::make_unique<test::TempDir>();
    ASSERT_EQ(WriteSources(outcome_->sources, dir_->path()), "");
    db_ = std::make_unique<DataFile>();
    ConvertOptions options;
    options.pause = std::chrono::milliseconds(0);
    ASSERT_EQ(ConvertDatabase(
                  dir_->path(), *db_, [](const Notice&) {}, options),
              ConvertResult::kConverted);
  }
  static void TearDownTestSuite() {
    db_.reset();
    dir_.reset();
    outcome_.reset();
  }

  void SetUp() override {
    ASSERT_TRUE(outcome_ && outcome_->ok());
    ASSERT_TRUE(db_ && db_->Usable());
  }

  static std::string Answer(QueryMode mode, std::string_view input) {
    const QueryOutcome outcome = RunQuery(*db_, mode, test::Gbk(input), true);
    EXPECT_EQ(outcome.kind, QueryOutcome::Kind::kResult) << input;
    return test::Utf8(outcome.text);
  }

  static std::unique_ptr<BuildOutcome> outcome_;
  static std::unique_ptr<test::TempDir> dir_;
  static std::unique_ptr<DataFile> db_;
};

std::unique_ptr<BuildOutcome> DefaultRegions::outcome_;
std::unique_ptr<test::TempDir> DefaultRegions::dir_;
std::unique_ptr<DataFile> DefaultRegions::db_;

TEST_F(DefaultRegions, EveryPlaceFindsItsCityAndNoCounty) {
  const BuildReport& report = outcome_->sources.report;
  EXPECT_GE(report.places, 338);
  EXPECT_EQ(report.unmatched_places, std::vector<std::string>{});
  EXPECT_EQ(report.unmatched_extension_places, std::vector<std::string>{});
  EXPECT_EQ(report.places_listing_counties, std::vector<std::string>{});
  EXPECT_GE(report.counties.added + report.counties.already_present, 2600);
  EXPECT_GT(report.area_codes_moved, 0);
}

// libphonenumber's 70 prefixes of 8.13.10 that the geocoder of Debian 12
// does not know, each with its place.
TEST_F(DefaultRegions, ThePrefixesNewerThanTheGeocoderAnswer) {
  for (int prefix = 1769530; prefix < 1769600; ++prefix) {
    SCOPED_TRACE(prefix);
    const std::string answer = Answer(QueryMode::kMobile, std::to_string(prefix) + "1234");
    EXPECT_EQ(answer.find("地名：未知"), std::string::npos) << answer;
    EXPECT_NE(answer.find("\r\n1："), std::string::npos) << answer;
  }
  // None of the places is written two ways.
  EXPECT_EQ(outcome_->sources.extension_text.find(test::Gbk("*天津*")), std::string::npos);
}

// Every other name the import knows leads to a record of the default data.
TEST_F(DefaultRegions, EveryNameOfTheNamesTableFindsARegion) {
  for (const PlaceName& row : PlaceNames()) {
    // 三沙 itself has no record: the postcode table does not hold it.
    if (row.region_name == "三沙") continue;
    SCOPED_TRACE(std::string(row.province) + " " + std::string(row.name));
    for (const std::string& other : OtherNamesOf(row.province, row.name)) {
      const std::string answer =
          Answer(QueryMode::kPlaceName, std::string(row.province) + " " + other);
      EXPECT_TRUE(answer.starts_with("1：" + std::string(row.province))) << other << "\n" << answer;
    }
  }
}

// The province and city a batch shows for every place of the default data.
TEST_F(DefaultRegions, EveryPlaceHasItsProvinceAndCityFields) {
  test::ExpectEveryPlaceReadsBack(outcome_->sources.prefix_text);
  test::ExpectEveryPlaceReadsBack(outcome_->sources.extension_text);
}

TEST_F(DefaultRegions, AnswersForPlacesCountiesAndTodaysCodes) {
  struct Case {
    std::string_view name;
    QueryMode mode;
    std::string_view input;
    std::string_view answer;  // UTF-8
  };
  const Case cases[] = {
      {"a prefecture once left out", QueryMode::kMobile, "13001781234",
       "手机：13001781234\r\n地名：山东省济宁市\r\n类型：中国联通\r\n\r\n"
       "1：山东济宁 邮编：272000 区号：0537\r\n"},
      {"a municipality lists its own record alone", QueryMode::kMobile, "13800138000",
       "手机：13800138000\r\n地名：北京市\r\n类型：中国移动\r\n\r\n"
       "1：北京 邮编：100000 区号：010\r\n"},
      {"a city lists no county", QueryMode::kMobile, "13959100000",
       "手机：13959100000\r\n地名：福建省福州市\r\n类型：中国移动\r\n\r\n"
       "1：福建福州 邮编：350000 区号：0591\r\n"},
      {"a code merged into another", QueryMode::kAreaCode, "0378", "找不到符合的数据！"},
      {"开封 on 郑州's code", QueryMode::kPlaceName, "开封",
       "1：河南开封 邮编：475000 区号：0371\r\n"},
      {"本溪 on 沈阳's code", QueryMode::kPlaceName, "本溪",
       "1：辽宁本溪 邮编：117000 区号：024\r\n"},
      {"a county by one word, no municipality", QueryMode::kPlaceName, "昆山",
       "1：江苏昆山 邮编：215300 区号：0512\r\n"},
      {"a county's postcode", QueryMode::kPostcode, "362200",
       "1：福建晋江 邮编：362200 区号：0595\r\n"},
      {"a city before its counties", QueryMode::kAreaCode, "0579",
       "1：浙江金华 邮编：321000 区号：0579\r\n"
       "2：浙江婺城 邮编：321000 区号：0579\r\n"
       "3：浙江金东 邮编：321000 区号：0579\r\n"
       "4：浙江武义 邮编：321200 区号：0579\r\n"
       "5：浙江浦江 邮编：322200 区号：0579\r\n"
       "6：浙江磐安 邮编：322300 区号：0579\r\n"
       "7：浙江兰溪 邮编：321100 区号：0579\r\n"
       "8：浙江义乌 邮编：322000 区号：0579\r\n"
       "9：浙江东阳 邮编：322100 区号：0579\r\n"
       "10：浙江永康 邮编：321300 区号：0579\r\n"},
      {"two districts of one name told apart", QueryMode::kPlaceName, "江苏 南京鼓楼",
       "1：江苏南京 邮编：210000 区号：025\r\n2：江苏南京鼓楼 邮编：210000 区号：025\r\n"},
      {"伊犁 on its own code, not 奎屯's", QueryMode::kMobile, "13031301234",
       "手机：13031301234\r\n地名：新疆伊犁哈萨克自治州\r\n类型：中国联通\r\n\r\n"
       "1：新疆伊犁 邮编：835000 区号：0999\r\n"},
      {"奎屯's code keeps its cities", QueryMode::kAreaCode, "0992",
       "1：新疆奎屯 邮编：833200 区号：0992\r\n2：新疆乌苏 邮编：833000 区号：0992\r\n"},
      {"神农架, a place of the third file, by its own record", QueryMode::kMobile, "18120371234",
       "手机：18120371234\r\n地名：湖北省神农架林区\r\n类型：中国电信\r\n\r\n"
       "1：湖北神农架 邮编：442400 区号：0719\r\n"},
      {"an unknown place", QueryMode::kPlaceName, "某地", "找不到符合的数据！"},
      {"襄阳 by its name since 2010", QueryMode::kMobile, "13035201234",
       "手机：13035201234\r\n地名：湖北省襄阳市\r\n类型：中国联通\r\n\r\n"
       "1：湖北襄阳 邮编：441000 区号：0710\r\n"},
      {"a prefix newer than the geocoder", QueryMode::kMobile, "17695301234",
       "手机：17695301234\r\n地名：宁夏吴忠市\r\n类型：中国联通\r\n\r\n"
       "1：宁夏吴忠 邮编：751100 区号：0953\r\n"},
      {"天津 written with its 市", QueryMode::kMobile, "17726001234",
       "手机：17726001234\r\n地名：天津市\r\n类型：中国电信\r\n\r\n"
       "1：天津 邮编：300000 区号：022\r\n"},
      {"雄安, a record of its own", QueryMode::kPlaceName, "河北 雄安",
       "1：河北雄安 邮编：071700 区号：0312\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Answer(c.mode, c.input), c.answer);
  }
}

}  // namespace
}  // namespace guishudi::tools
