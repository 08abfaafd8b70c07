// Sources a conversion refuses before it touches anything: missing,
// malformed or unreadable ones.
#include <gtest/gtest.h>

#include <set>

#include "core/convert/converter.h"
#include "core/file/file_names.h"
#include "core/format/address_format.h"
#include "tests/support/converter_workspace.h"
#include "tests/support/file_plants.h"
#include "tests/support/gbk_text.h"
#include "tests/support/test_database.h"

namespace guishudi {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using namespace test::convert;
using test::Gbk;
using test::Utf8;

TEST(ConvertDatabase, MissingSourcesAreNamedAndNothingIsTouched) {
  struct Case {
    std::string_view name;
    bool has_prefixes;
    bool has_regions;
    std::string_view text;
  };
  const Case cases[] = {
      {"neither source: the region source is named", false, false,
       "软件目录下没有“全国邮编与区号.txt”这个数据文件，无法转换！"},
      {"no region source", true, false,
       "软件目录下没有“全国邮编与区号.txt”这个数据文件，无法转换！"},
      {"no prefix source", false, true, "软件目录下没有“address.txt”这个数据文件，无法转换！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Workspace w;
    if (c.has_prefixes) test::WriteFile(w.Path(files::kPrefixSource), kPrefixSource);
    if (c.has_regions) test::WriteFile(w.Path(files::kRegionSource), kRegionSource);
    const std::set<std::string> before = w.Entries();

    EXPECT_EQ(w.Convert(), ConvertResult::kRefused);
    const Notice plain{Gbk(c.text), {}, NoticeIcon::kNone};
    EXPECT_EQ(w.notices, std::vector<Notice>{plain});
    EXPECT_EQ(w.open_at_notice, std::vector<bool>{true});
    EXPECT_EQ(w.Entries(), before);
    ExpectOldDatabaseKept(w);
  }
}

TEST(ConvertDatabase, MalformedSourcesAreRefusedBeforeAnythingIsTouched) {
  const std::string good_line = Gbk("1300000*0591*福建福州*全球通\r\n");
  const std::string second_line = Gbk("1300001*0591*福建福州*全球通\r\n");
  const std::string region_line = Gbk("福建*福州*350000*0591\r\n");
  const auto region_with = [](std::string_view postcode, std::string_view area_code) {
    return Gbk("1*\r\n福建*福州*") + std::string(postcode) + "*" + std::string(area_code) + "\r\n";
  };
  struct Case {
    std::string_view name;
    std::string prefixes;
    std::string regions;
    std::string_view text;
  };
  const Case cases[] = {
      {"prefix count differs from the lines", "3*\r\n" + good_line + second_line, kRegionSource,
       "“address.txt”第1行的记录数是3，但实际有2行数据，无法转换！"},
      {"prefix header without a star", "1\r\n" + good_line, kRegionSource,
       "“address.txt”第1行没有“*”，读不出记录数，无法转换！"},
      {"prefix count with a space before its star", "1000 *\r\n" + good_line, kRegionSource,
       "“address.txt”第1行的记录数“1000 ”不是整数，无法转换！"},
      {"prefix count beyond 32 bits", "2147483648*\r\n" + good_line, kRegionSource,
       "“address.txt”第1行的记录数“2147483648”不是整数，无法转换！"},
      {"a zero byte cuts the prefix lines short", "2*\r\n" + good_line + "\0"s + second_line,
       kRegionSource,
       "“address.txt”第1行的记录数是2，但第3行的零字节之前只有1行数据，零字节之后的内容都没有读取，"
       "无法转换！"},
      {"a prefix that is not the first", Gbk("1*\r\n1390000*0591*福建福州*全球通\r\n"),
       kRegionSource, "“address.txt”第2行的号段是“1390000”，按顺序应是1300000，无法转换！"},
      {"a prefix line left out", "2*\r\n" + good_line + Gbk("1300002*0591*福建福州*全球通\r\n"),
       kRegionSource, "“address.txt”第3行的号段是“1300002”，按顺序应是1300001，无法转换！"},
      {"a prefix field that is no number", Gbk("1*\r\n号段*0591*福建福州*全球通\r\n"),
       kRegionSource, "“address.txt”第2行的号段是“号段”，按顺序应是1300000，无法转换！"},
      {"a long prefix field is quoted short",
       "1*\r\n" + std::string(30, '9') + Gbk("*0591*福州*全球通\r\n"), kRegionSource,
       "“address.txt”第2行的号段是“99999999999999999999…”，按顺序应是1300000，无法转换！"},
      {"a line longer than 4096 bytes", "1*\r\n1300000*" + std::string(4100, '0') + "*a*b\r\n",
       kRegionSource, "“address.txt”第2行太长，超过了4096字节的上限，无法转换！"},
      {"bytes neither GBK nor UTF-8", "1*\r\n\r\n1300000*0591*\xff\xfe*\xb0\r\n", kRegionSource,
       "“address.txt”第3行有既不是GBK也不是UTF-8编码的字节，无法转换！"},
      {"UTF-8 after its byte-order mark, then a bad byte",
       "\xef\xbb\xbf"
       "1*\r\n1300000*0591*福州*\xb0\r\n",
       kRegionSource, "“address.txt”第2行有既不是GBK也不是UTF-8编码的字节，无法转换！"},
      {"a UTF-8 character GBK lacks", "1*\r\n1300000*0591*福州*全球通😀\r\n", kRegionSource,
       "“address.txt”第2行有GBK编码里没有的字符，无法转换！"},
      {"UTF-16 with its byte-order mark",
       "\xff\xfe"
       "1\0*\0\r\0\n\0"s,
       kRegionSource, "“address.txt”是UTF-16编码的文本，请另存为GBK或UTF-8编码后再转换！"},
      {"UTF-16 without a mark", kPrefixSource, "1\0*\0\r\0\n\0"s,
       "“全国邮编与区号.txt”是UTF-16编码的文本，请另存为GBK或UTF-8编码后再转换！"},
      {"prefix count above 200000", "200001*\r\n" + good_line, kRegionSource,
       "“address.txt”第1行的记录数是200001，应在1到200000之间，无法转换！"},
      {"prefix line with two stars",
       Gbk("2*\n1300000*0591*福建福州*全球通\n\r1300001*0591*福州全球通\r\n"), kRegionSource,
       "“address.txt”第4行的“*”分隔符不足3个，无法转换！"},
      {"prefix text above 99 bytes",
       "1*\r\n1300000*2*" + std::string(50, 'n') + "*" + std::string(49, 't') + "\r\n",
       kRegionSource, "“address.txt”第2行的地名和类型太长，连同其间的零字节超过99字节，无法转换！"},
      {"empty prefix source", "", kRegionSource, "“address.txt”里没有任何内容，无法转换！"},
      {"region count differs from the lines", kPrefixSource, Gbk("2*\r\n福建*福州*350000*0591\r\n"),
       "“全国邮编与区号.txt”第1行的记录数是2，但实际有1行数据，无法转换！"},
      {"region count of 0", kPrefixSource, "0*\r\n",
       "“全国邮编与区号.txt”第1行的记录数是0，应大于0，无法转换！"},
      {"region count above 100000", kPrefixSource, "100001*\r\n" + region_line,
       "“全国邮编与区号.txt”第1行的记录数是100001，应在1到100000之间，无法转换！"},
      {"region header without a star", kPrefixSource, "1\r\n" + region_line,
       "“全国邮编与区号.txt”第1行没有“*”，读不出记录数，无法转换！"},
      {"a postcode that is no number", kPrefixSource, region_with("abc", "0591"),
       "“全国邮编与区号.txt”第2行的邮编“abc”不是0到999999之间的整数，无法转换！"},
      {"a negative postcode", kPrefixSource, region_with("-1", "0591"),
       "“全国邮编与区号.txt”第2行的邮编“-1”不是0到999999之间的整数，无法转换！"},
      {"a postcode of seven digits", kPrefixSource, region_with("1000000", "0591"),
       "“全国邮编与区号.txt”第2行的邮编“1000000”不是0到999999之间的整数，无法转换！"},
      {"an empty postcode", kPrefixSource, region_with("", "0591"),
       "“全国邮编与区号.txt”第2行的邮编“”不是0到999999之间的整数，无法转换！"},
      {"a postcode followed by a space", kPrefixSource, region_with("350000 ", "0591"),
       "“全国邮编与区号.txt”第2行的邮编“350000 ”不是0到999999之间的整数，无法转换！"},
      {"an area code with the letter O", kPrefixSource, region_with("350000", "O591"),
       "“全国邮编与区号.txt”第2行的区号“O591”不是1到9999之间的整数，无法转换！"},
      {"an area code beyond 16 bits", kPrefixSource, region_with("350000", "65537"),
       "“全国邮编与区号.txt”第2行的区号“65537”不是1到9999之间的整数，无法转换！"},
      {"an area code of five digits", kPrefixSource, region_with("350000", "99999"),
       "“全国邮编与区号.txt”第2行的区号“99999”不是1到9999之间的整数，无法转换！"},
      {"an area code of 0", kPrefixSource, region_with("350000", "0"),
       "“全国邮编与区号.txt”第2行的区号“0”不是1到9999之间的整数，无法转换！"},
      {"a zero byte cuts the region lines short", kPrefixSource,
       "2*\r\n" + region_line + "\0"s + region_line,
       "“全国邮编与区号.txt”第1行的记录数是2，但第3行的零字节之前只有1行数据，零字节之后的内容都没"
       "有读取，无法转换！"},
      {"region line with two stars", kPrefixSource, Gbk("1*\r\n\r\n福建*福州*350000\r\n"),
       "“全国邮编与区号.txt”第3行的“*”分隔符不足3个，无法转换！"},
      {"province and city above 23 bytes", kPrefixSource,
       Gbk("1*\r\n福建*福州福州福州福州福州福*350000*0591\r\n"),
       "“全国邮编与区号.txt”第2行的省名和城市名太长，合计超过23字节，无法转换！"},
      {"region source that ends before its first line", kPrefixSource, "\0"s + kRegionSource,
       "“全国邮编与区号.txt”里没有任何内容，无法转换！"},
      {"both malformed: the prefix source is named", "", "",
       "“address.txt”里没有任何内容，无法转换！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Workspace w;
    w.WriteSources(c.prefixes, c.regions);

    EXPECT_EQ(w.Convert(), ConvertResult::kRefused);
    EXPECT_EQ(w.notices, std::vector<Notice>{Error(c.text)});
    EXPECT_EQ(w.open_at_notice, std::vector<bool>{true});
    EXPECT_EQ(w.Entries(), kConvertedEntries);
    ExpectOldDatabaseKept(w);
  }
}

TEST(ConvertDatabase, ASourceThatCannotBeReadIsRefused) {
  struct Case {
    std::string_view unreadable;
    std::string_view text;
  };
  const Case cases[] = {
      {files::kPrefixSource, "读取“address.txt”这个数据文件时出错：是一个目录，无法转换！"},
      {files::kRegionSource, "读取“全国邮编与区号.txt”这个数据文件时出错：是一个目录，无法转换！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unreadable);
    Workspace w;
    w.WriteSources(kPrefixSource, kRegionSource);
    // Tests run as root, who may read anything: a directory stands in.
    test::RemoveName(w.Path(c.unreadable));
    test::MakeDirectory(w.Path(c.unreadable));

    EXPECT_EQ(w.Convert(), ConvertResult::kRefused);
    EXPECT_EQ(w.notices, std::vector<Notice>{Error(c.text)});
    EXPECT_EQ(w.Entries(), kConvertedEntries);
    ExpectOldDatabaseKept(w);
  }
}

TEST(ConvertDatabase, FindsTheRegionSourceUnderItsGbkName) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows names are UTF-16: no file has a name of GBK bytes there (an archive "
                  "unpacked on Windows gives the region source its own name)";
#endif
  Workspace w;
  test::WriteFile(w.Path(files::kPrefixSource), kPrefixSource);
  test::WriteFile(w.Path(files::kRegionSourceGbk), kRegionSource);
  EXPECT_EQ(w.Convert(), ConvertResult::kConverted);
  EXPECT_EQ(w.Database(), ExpectedDatabase());

  // With both names present the UTF-8 one is read; the other is malformed.
  Workspace both;
  both.WriteSources(kPrefixSource, kRegionSource);
  test::WriteFile(both.Path(files::kRegionSourceGbk), "");
  EXPECT_EQ(both.Convert(), ConvertResult::kConverted);
  EXPECT_EQ(both.Database(), ExpectedDatabase());
}

}  // namespace
}  // namespace guishudi
