// Where an imported place is found: each form of record that files of the
// field write, imported against a region file of the test's own, with the
// place, the city and the first region line its numbers must answer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/gbk_text.h"
#include "tests/support/line_ends.h"
#include "tests/support/phone_dat_builder.h"
#include "tests/support/run_program.h"
#include "tests/support/test_database.h"

namespace guishudi {
namespace {

using test::BuildPhoneDat;
using test::RunProgram;

const std::string kCli = GUISHUDI_CLI_PATH;

// The records a lookup could confuse: Wuhan's district 江汉 before the
// cities around 0728, the municipalities with and without a district,
// and a prefecture under its full short name.
constexpr std::string_view kRegions =
    "北京**100000*010\r\n"
    "北京*海淀*100000*010\r\n"
    "上海**200000*021\r\n"
    "天津**300000*022\r\n"
    "重庆**400000*023\r\n"
    "重庆*万州*404000*023\r\n"
    "湖北*武汉*430000*027\r\n"
    "湖北*江汉*430000*027\r\n"
    "河北*雄安*071700*0312\r\n"
    "吉林*长春*130000*0431\r\n"
    "吉林*吉林*132000*0432\r\n"
    "湖北*襄阳*441000*0710\r\n"
    "湖北*仙桃*433000*0728\r\n"
    "云南*普洱*665000*0879\r\n"
    "海南*海口*570000*0898\r\n"
    "新疆*巴音郭楞*841000*0996\r\n"
    "新疆*博尔塔拉*833400*0909\r\n"
    "青海*海南*813000*0974\r\n";

struct Case {
  std::string_view record;
  std::string_view place;         // 地名
  std::string_view city;          // the city field of the answer
  std::string_view first_region;  // its first region line, "" for none
};

const std::vector<Case> kCases = {
    {"吉林|吉林|132000|0432", "吉林吉林", "吉林", "吉林吉林 邮编：132000 区号：0432"},
    {"湖北|襄阳|441000|0710", "湖北襄阳", "襄阳", "湖北襄阳 邮编：441000 区号：0710"},
    {"湖北|襄樊|441000|0710", "湖北襄阳", "襄阳", "湖北襄阳 邮编：441000 区号：0710"},
    {"云南|思茅|665000|0879", "云南普洱", "普洱", "云南普洱 邮编：665000 区号：0879"},
    {"新疆|巴州|841000|0996", "新疆巴音郭楞", "巴音郭楞", "新疆巴音郭楞 邮编：841000 区号：0996"},
    {"新疆|博州|833400|0909", "新疆博尔塔拉", "博尔塔拉", "新疆博尔塔拉 邮编：833400 区号：0909"},
    {"河北|雄安|071700|0312", "河北雄安", "雄安", "河北雄安 邮编：071700 区号：0312"},
    {"湖北|江汉|433000|0728", "湖北仙桃", "仙桃", "湖北仙桃 邮编：433000 区号：0728"},
    {"湖北|江汉|433000|", "湖北仙桃", "仙桃", "湖北仙桃 邮编：433000 区号：0728"},
    {"湖北|江汉|430000|027", "湖北江汉", "江汉", "湖北江汉 邮编：430000 区号：027"},
    {"青海|共和|813000|0974", "青海海南共和", "海南共和", "青海海南 邮编：813000 区号：0974"},
    {"北京|北京|100000|010", "北京", "北京市", "北京 邮编：100000 区号：010"},
    {"上海|上海|200000|021", "上海", "上海市", "上海 邮编：200000 区号：021"},
    {"天津|天津|300000|022", "天津", "天津市", "天津 邮编：300000 区号：022"},
    {"重庆|重庆|400000|023", "重庆", "重庆市", "重庆 邮编：400000 区号：023"},
    {"重庆|万州|404000|023", "重庆万州", "万州", "重庆 邮编：400000 区号：023"},
    {"海南|海南|570000|0898", "海南海南", "海南", ""},
};

TEST(ImportPlacesTest, EachRecordFormAnswersItsPlaceCityAndRegion) {
  std::vector<std::string> records;
  std::vector<test::PhoneDatEntry> entries;
  for (std::size_t i = 0; i < kCases.size(); ++i) {
    records.emplace_back(kCases[i].record);
    entries.push_back({static_cast<std::uint32_t>(1300000 + i), i, 1});
  }
  test::TempDir dir;
  test::TempDir file;
  test::WriteFile(dir.File("全国邮编与区号.txt"),
                  test::Gbk(std::to_string(18) + "*regions\r\n" + std::string(kRegions)));
  test::WriteFile(file.File("phone.dat"), BuildPhoneDat("2502", records, entries).bytes);
  const test::Exit run = RunProgram(kCli, {"--dir", dir.path(), "import", file.File("phone.dat")});
  ASSERT_EQ(run.status, 0) << run.err;

  for (std::size_t i = 0; i < kCases.size(); ++i) {
    const Case& c = kCases[i];
    SCOPED_TRACE(std::string(c.record));
    const std::string number = std::to_string(1300000 + i) + "1234";
    const test::Exit text = RunProgram(kCli, {"--dir", dir.path(), "query", "mobile", number});
    EXPECT_NE(text.out.find(test::ShownLines("地名：" + std::string(c.place) + "\r\n")),
              std::string::npos)
        << text.out;
    if (c.first_region.empty()) {
      EXPECT_NE(text.out.find("找不到符合的数据！"), std::string::npos) << text.out;
    } else {
      EXPECT_NE(text.out.find(test::ShownLines("1：" + std::string(c.first_region) + "\r\n")),
                std::string::npos)
          << text.out;
    }
    const test::Exit csv =
        RunProgram(kCli, {"--dir", dir.path(), "query", "mobile", "--format", "csv", number});
    EXPECT_NE(csv.out.find("," + std::string(c.place) + "," + std::string(c.place.substr(0, 6)) +
                           "," + std::string(c.city) + ","),
              std::string::npos)
        << csv.out;
  }
}

}  // namespace
}  // namespace guishudi
