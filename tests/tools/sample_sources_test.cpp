// The sample sources in data/sample, the third file among them: well-formed
// GBK with CR LF, taken by the converter as they are, and answering in
// every query mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "core/convert/converter.h"
#include "core/file/data_file.h"
#include "core/file/file_names.h"
#include "core/query/query.h"
#include "tests/support/gbk_text.h"
#include "tests/support/place_fields_check.h"
#include "tests/support/test_database.h"

namespace guishudi {
namespace {

const std::string kSampleDir = GUISHUDI_SAMPLE_DIR;

std::string Sample(std::string_view name) { return test::ReadFile(kSampleDir + std::string(name)); }

std::vector<std::string_view> CrLfLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find("\r\n");
    if (end == std::string_view::npos) {
      lines.push_back(text);  // a last line without CR LF: the check below fails on it
      break;
    }
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end + 2);
  }
  return lines;
}

// What the converter does not insist on but the files promise: GBK text,
// every line ended by CR LF and no other CR or LF, a header count equal to
// the data lines, and four fields on every data line.
TEST(SampleSources, AreGbkWithCrLfAndCountedHeaders) {
  struct Case {
    std::string_view file;
    std::size_t min_lines;
  };
  for (const Case& c : {Case{files::kPrefixSource, 100}, Case{files::kRegionSource, 24},
                        Case{files::kExtensionSource, 100}}) {
    SCOPED_TRACE(c.file);
    const std::string text = Sample(c.file);
    ASSERT_FALSE(text.empty());
    EXPECT_FALSE(test::Utf8(text).empty()) << "not GBK";
    ASSERT_TRUE(text.ends_with("\r\n"));

    const std::vector<std::string_view> lines = CrLfLines(text);
    ASSERT_GE(lines.size(), c.min_lines + 1);
    const std::string_view header = lines.front();
    EXPECT_EQ(header.substr(0, header.find('*')), std::to_string(lines.size() - 1));
    for (std::size_t i = 0; i < lines.size(); ++i) {
      SCOPED_TRACE("line " + std::to_string(i + 1));
      EXPECT_EQ(lines[i].find_first_of("\r\n"), std::string_view::npos);
      if (i > 0) {
        EXPECT_EQ(std::count(lines[i].begin(), lines[i].end(), '*'), 3);
      }
    }
  }
}

// The province and city a batch shows for each of the sample's places.
TEST(SampleSources, EveryPlaceHasItsProvinceAndCityFields) {
  test::ExpectEveryPlaceReadsBack(Sample(files::kPrefixSource));
  test::ExpectEveryPlaceReadsBack(Sample(files::kExtensionSource));
}

class SampleDatabase : public ::testing::Test {
 protected:
  void SetUp() override {
    test::WriteFile(dir_.File(files::kPrefixSource), Sample(files::kPrefixSource));
    test::WriteFile(dir_.File(files::kRegionSource), Sample(files::kRegionSource));
    test::WriteFile(dir_.File(files::kExtensionSource), Sample(files::kExtensionSource));
    ConvertOptions options;
    options.pause = std::chrono::milliseconds(0);
    result_ = ConvertDatabase(
        dir_.path(), db_, [this](const Notice& n) { notices_.push_back(n); }, options);
  }

  test::TempDir dir_;
  DataFile db_;
  ConvertResult result_ = ConvertResult::kFailed;
  std::vector<Notice> notices_;
};

TEST_F(SampleDatabase, ConvertsWithOnlyTheSuccessNotice) {
  EXPECT_EQ(result_, ConvertResult::kConverted);
  ASSERT_EQ(notices_.size(), 1u);
  EXPECT_EQ(test::Utf8(notices_[0].text), "数据转换成功，已保存到软件目录下的“address.dat”文件里！")
      << test::Utf8(notices_[0].text);
  EXPECT_TRUE(db_.Usable());
}

TEST_F(SampleDatabase, AnswersInEveryMode) {
  ASSERT_TRUE(db_.Usable());
  struct Case {
    std::string_view name;
    QueryMode mode;
    std::string_view input;  // UTF-8
    std::string_view text;   // UTF-8; lines end in CR LF
  };
  const Case cases[] = {
      {"first prefix of the file", QueryMode::kMobile, "13000001234",
       "手机：13000001234\r\n地名：山东省济南市\r\n类型：中国联通\r\n\r\n"
       "1：山东济南 邮编：250000 区号：0531\r\n"},
      {"a municipality finds the record with an empty city", QueryMode::kMobile, "1300010",
       "手机：1300010\r\n地名：北京市\r\n类型：中国联通\r\n\r\n"
       "1：北京 邮编：100000 区号：010\r\n"},
      {"province and city split by the province table", QueryMode::kMobile, "13003801234",
       "手机：13003801234\r\n地名：福建省福州市\r\n类型：中国联通\r\n\r\n"
       "1：福建福州 邮编：350000 区号：0591\r\n"},
      {"a place without a record in the sample", QueryMode::kMobile, "1300385",
       "手机：1300385\r\n地名：福建省莆田市\r\n类型：中国联通\r\n\r\n找不到符合的数据！"},
      {"unknown place, known card type", QueryMode::kMobile, "1300003",
       "手机：1300003\r\n地名：未知\r\n类型：中国联通\r\n\r\n找不到符合的数据！"},
      {"a prefix beyond the sample reads as unknown", QueryMode::kMobile, "13999999999",
       "手机：13999999999\r\n地名：未知\r\n类型：未知\r\n\r\n找不到符合的数据！"},
      {"a prefix of the third file", QueryMode::kMobile, "18612345678",
       "手机：18612345678\r\n地名：北京市\r\n类型：中国联通\r\n\r\n"
       "1：北京 邮编：100000 区号：010\r\n"},
      {"a block with a carrier but no places", QueryMode::kMobile, "19912345678",
       "手机：19912345678\r\n地名：未知\r\n类型：中国电信\r\n\r\n找不到符合的数据！"},
      {"an extension prefix beyond the sample", QueryMode::kMobile, "17712345678",
       "手机：17712345678\r\n地名：未知\r\n类型：未知\r\n\r\n找不到符合的数据！"},
      {"province and city, strict", QueryMode::kPlaceName, "内蒙古 呼和浩特",
       "1：内蒙古呼和浩特 邮编：010000 区号：0471\r\n"},
      {"postcode with its leading 0", QueryMode::kPostcode, "010000",
       "1：内蒙古呼和浩特 邮编：010000 区号：0471\r\n"},
      {"postcode", QueryMode::kPostcode, "350000", "1：福建福州 邮编：350000 区号：0591\r\n"},
      {"area code written with its 0", QueryMode::kAreaCode, "0598",
       "1：福建三明 邮编：365000 区号：0598\r\n"},
      {"an area code two cities share", QueryMode::kAreaCode, "24",
       "1：辽宁沈阳 邮编：110000 区号：024\r\n2：辽宁铁岭 邮编：112000 区号：024\r\n"},
      {"a city with a code of its own as well", QueryMode::kAreaCode, "0410",
       "1：辽宁铁岭 邮编：112000 区号：0410\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QueryOutcome outcome = RunQuery(db_, c.mode, test::Gbk(c.input), /*strict=*/true);
    ASSERT_EQ(outcome.kind, QueryOutcome::Kind::kResult) << test::Utf8(outcome.notice.text);
    EXPECT_EQ(test::Utf8(outcome.text), c.text);
  }
}

}  // namespace
}  // namespace guishudi
