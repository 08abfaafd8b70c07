// The data builder on libphonenumber's own data: its sources convert without
// a refusal, and well-known numbers answer with their places.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/convert/converter.h"
#include "core/file/data_file.h"
#include "core/query/query.h"
#include "tests/support/gbk_text.h"
#include "tests/support/test_database.h"
#include "tools/geocoder.h"
#include "tools/source_builder.h"

namespace guishudi::tools {
namespace {

// Built once: asking the geocoder 200000 times takes a few seconds.
class GeocodedSources : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const Geocoder geocoder;
    const PlaceSource source{[&](int prefix) { return geocoder.MobilePlace(prefix); },
                             [&](int code) { return geocoder.FixedLinePlace(code); }};
    outcome_ = new BuildOutcome(BuildSources(source));
  }
  static void TearDownTestSuite() {
    delete outcome_;
    outcome_ = nullptr;
  }

  static const BuildOutcome* outcome_;
};

const BuildOutcome* GeocodedSources::outcome_ = nullptr;

TEST_F(GeocodedSources, ReportLeavesOutOnlyWhatLacksAPostcode) {
  ASSERT_TRUE(outcome_->ok()) << outcome_->error;
  const BuildReport& report = outcome_->sources.report;
  EXPECT_EQ(report.prefixes, 200000);
  EXPECT_GT(report.known_prefixes, 150000);
  EXPECT_GT(report.region_records, 300);
  EXPECT_TRUE(report.unreadable.empty());
  // Every prefix of the 34 blocks with a carrier, and any other with a place.
  EXPECT_GE(report.extension_prefixes, 340000);
  // A known place goes unfound only when the area code that names its city
  // had to be left without a record for want of a postcode.
  for (const std::string& place : report.unmatched_places) {
    SCOPED_TRACE(place);
    const bool city_left_out =
        std::any_of(report.left_out.begin(), report.left_out.end(),
                    [&](const LeftOutPlace& p) { return place.find(p.name) != std::string::npos; });
    EXPECT_TRUE(city_left_out);
  }
}

TEST_F(GeocodedSources, ConvertAndAnswerWellKnownNumbers) {
  ASSERT_TRUE(outcome_->ok()) << outcome_->error;
  const test::TempDir dir;
  ASSERT_EQ(WriteSources(outcome_->sources, dir.path()), "");

  DataFile db;
  std::vector<Notice> notices;
  ConvertOptions options;
  options.pause = std::chrono::milliseconds(0);
  const ConvertResult result = ConvertDatabase(
      dir.path(), db, [&](const Notice& n) { notices.push_back(n); }, options);
  ASSERT_EQ(result, ConvertResult::kConverted)
      << (notices.empty() ? std::string() : test::Utf8(notices.back().text));
  ASSERT_TRUE(db.Usable());

  struct Case {
    std::string_view input;
    std::string_view text;  // UTF-8
  };
  const Case cases[] = {
      {"13800138000",
       "手机：13800138000\r\n地名：北京市\r\n类型：中国移动\r\n\r\n1：北京 邮编：100000 "
       "区号：010\r\n"},
      {"13959100000",
       "手机：13959100000\r\n地名：福建省福州市\r\n类型：中国移动\r\n\r\n"
       "1：福建福州 邮编：350000 区号：0591\r\n"},
      {"13204710000",
       "手机：13204710000\r\n地名：内蒙古呼和浩特市\r\n类型：中国联通\r\n\r\n"
       "1：内蒙古呼和浩特 邮编：010000 区号：0471\r\n"},
      {"13300000000",
       "手机：13300000000\r\n地名：广西南宁市\r\n类型：中国电信\r\n\r\n"
       "1：广西南宁 邮编：530000 区号：0771\r\n"},
      {"15400000000", "手机：15400000000\r\n地名：未知\r\n类型：未知\r\n\r\n找不到符合的数据！"},
      // From the extension: a place where libphonenumber has one.
      {"18612345678",
       "手机：18612345678\r\n地名：北京市\r\n类型：中国联通\r\n\r\n1：北京 邮编：100000 "
       "区号：010\r\n"},
      {"19912345678",
       "手机：19912345678\r\n地名：未知\r\n类型：中国电信\r\n\r\n找不到符合的数据！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const QueryOutcome outcome =
        RunQuery(db, QueryMode::kMobile, test::Gbk(c.input), /*strict=*/true);
    ASSERT_EQ(outcome.kind, QueryOutcome::Kind::kResult);
    EXPECT_EQ(test::Utf8(outcome.text), c.text);
  }

  // Every area code the geocoder knows for Fujian's nine cities.
  const QueryOutcome fujian = RunQuery(db, QueryMode::kPlaceName, test::Gbk("福建"), true);
  for (const std::string_view code :
       {"0591", "0592", "0593", "0594", "0595", "0596", "0597", "0598", "0599"}) {
    EXPECT_NE(test::Utf8(fujian.text).find(std::string("区号：") + std::string(code)),
              std::string::npos)
        << code;
  }
}

}  // namespace
}  // namespace guishudi::tools
