#include "core/convert/converter.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <future>
#include <iostream>
#include <optional>
#include <set>
#include <thread>

#include "core/file/file_names.h"
#include "core/format/address_format.h"
#include "core/format/gbk_texts.h"
#include "core/query/query.h"
#include "tests/support/file_plants.h"
#include "tests/support/gbk_text.h"
#include "tests/support/test_database.h"

namespace guishudi {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using test::Gbk;
using test::Utf8;

// Well-formed sources that touch every rule: skipped short and blank lines,
// unknown names and types, a type with stars, an empty name, a line with
// blanks around it, codes with and without their leading 0, an empty city.
}  // namespace

// Notices print as they read.
void PrintTo(const Notice& notice, std::ostream* os) {
  *os << "{\"" << test::Utf8(notice.text) << "\", \"" << test::Utf8(notice.caption) << "\", icon "
      << static_cast<int>(notice.icon) << "}";
}

namespace {

const std::string kPrefixSource =
    Gbk("7*号段*区号*地名*类型\r\n"
        "1300000*0591*福建福州*全球通\r\n"
        "1300001*0591*未知*神州行\r\n"
        "short\r\n"
        "1300002*010*北京*未知\r\n"
        "\r\n"
        "1300003*0000*未知*未知\r\n"
        "1300004*0591*未知 *卡*类*型\r\n"
        "1300005*0591**动感地带\r\n"
        "  1300006*021*上海*全球通  \t\r\n");

const std::string kRegionSource =
    Gbk("6*省*市*邮编*区号\n"
        "福建*福州*350000*0591\n"
        "福建**350000*0598\n"
        "北京*北京*100000*010\n"
        "x\n"
        "福建*厦门* 361000*592\n"
        "福建*泉州*362000*0x253\r"
        "上海*上海*200000*021");

std::string ExpectedDatabase() {
  const std::string z(1, '\0');
  const std::vector<std::string> texts = {
      Gbk("福建福州") + z + Gbk("全球通"),
      z + z + Gbk("神州行"),
      Gbk("北京") + z + z,
      z + z + z,
      Gbk("未知 ") + z + Gbk("卡*类*型"),
      z + z + Gbk("动感地带"),
      Gbk("上海") + z + Gbk("全球通"),
  };
  const std::vector<test::Region> regions = {
      {Gbk("福建"), Gbk("福州"), 350000, 591}, {Gbk("福建"), "", 350000, 598},
      {Gbk("北京"), Gbk("北京"), 100000, 10},  {Gbk("福建"), Gbk("厦门"), 361000, 592},
      {Gbk("福建"), Gbk("泉州"), 362000, 595}, {Gbk("上海"), Gbk("上海"), 200000, 21},
  };
  return test::BuildDatabaseFromTexts(texts, regions);
}

// The database in place before a conversion: one prefix, one region.
const std::string kOldDatabase = test::BuildDatabase({{Gbk("福建厦门"), Gbk("全球通")}},
                                                     {{Gbk("福建"), Gbk("厦门"), 361000, 592}});

Notice Success() {
  return {std::string(gbk::kConvertedText), std::string(gbk::kConvertedCaption),
          NoticeIcon::kInformation};
}

Notice Error(std::string_view utf8) {
  return {Gbk(utf8), std::string(gbk::kErrorCaption), NoticeIcon::kStop};
}

std::string ResultOf(const QueryOutcome& outcome) {
  EXPECT_EQ(outcome.kind, QueryOutcome::Kind::kResult);
  return outcome.text;
}

// A program directory with its database open, as after start-up.
struct Workspace {
  test::TempDir dir;
  DataFile db;
  std::vector<Notice> notices;
  // Whether the database was open when each notice was given.
  std::vector<bool> open_at_notice;
  ConvertOptions options;

  explicit Workspace(bool with_old_database = true) {
    options.pause = 0ms;
    if (with_old_database) {
      test::WriteFile(Path(files::kDatabase), kOldDatabase);
      db = DataFile::Open(Path(files::kDatabase));
    }
  }

  [[nodiscard]] std::string Path(std::string_view name) const { return dir.File(name); }

  void WriteSources(const std::string& prefixes, const std::string& regions) {
    test::WriteFile(Path(files::kPrefixSource), prefixes);
    test::WriteFile(Path(files::kRegionSource), regions);
  }

  ConvertResult Convert(const NoticeSink& also = {}) {
    return ConvertDatabase(
        dir.path(), db,
        [&](const Notice& notice) {
          notices.push_back(notice);
          open_at_notice.push_back(db.Usable());
          if (also) also(notice);
        },
        options);
  }

  [[nodiscard]] std::set<std::string> Entries() const { return dir.Entries(); }

  [[nodiscard]] std::string Database() const { return test::ReadFile(Path(files::kDatabase)); }
};

const std::set<std::string> kConvertedEntries = {std::string(files::kDatabase),
                                                 std::string(files::kPrefixSource),
                                                 std::string(files::kRegionSource)};

// The old database is byte for byte as it was, open again, and answers.
void ExpectOldDatabaseKept(const Workspace& w) {
  EXPECT_EQ(w.Database(), kOldDatabase);
  ASSERT_TRUE(w.db.Usable());
  EXPECT_EQ(Utf8(ResultOf(RunQuery(w.db, QueryMode::kPostcode, "361000", true))),
            "1：福建厦门 邮编：361000 区号：0592\r\n");
  EXPECT_EQ(Utf8(ResultOf(RunQuery(w.db, QueryMode::kMobile, "13000000000", true))),
            "手机：13000000000\r\n地名：福建厦门\r\n类型：全球通\r\n\r\n"
            "1：福建厦门 邮编：361000 区号：0592\r\n");
}

TEST(ConvertDatabase, WritesTheLayoutByteForByte) {
  for (const bool with_old_database : {true, false}) {
    SCOPED_TRACE(with_old_database ? "replacing a database" : "the first database");
    Workspace w(with_old_database);
    w.WriteSources(kPrefixSource, kRegionSource);

    EXPECT_EQ(w.Convert(), ConvertResult::kConverted);
    EXPECT_EQ(w.Database(), ExpectedDatabase());
    EXPECT_EQ(w.notices, std::vector<Notice>{Success()});
    EXPECT_TRUE(w.db.Usable());
    EXPECT_EQ(w.Entries(), kConvertedEntries);
  }
}

// What a Linux editor saves converts to the same GBK database as what a
// Windows one does.
TEST(ConvertDatabase, Utf8SourcesGiveTheSameDatabase) {
  const std::string bom = "\xef\xbb\xbf";
  struct Case {
    std::string_view name;
    std::string prefixes;
    std::string regions;
  };
  const Case cases[] = {
      {"both UTF-8", Utf8(kPrefixSource), Utf8(kRegionSource)},
      {"both UTF-8 after a byte-order mark", bom + Utf8(kPrefixSource), bom + Utf8(kRegionSource)},
      {"one of each", kPrefixSource, Utf8(kRegionSource)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Workspace w;
    w.WriteSources(c.prefixes, c.regions);
    EXPECT_EQ(w.Convert(), ConvertResult::kConverted);
    EXPECT_EQ(w.Database(), ExpectedDatabase());
    EXPECT_EQ(w.notices, std::vector<Notice>{Success()});
  }
}

TEST(ConvertDatabase, TheNewDatabaseAnswersQueries) {
  Workspace w;
  w.WriteSources(kPrefixSource, kRegionSource);
  ASSERT_EQ(w.Convert(), ConvertResult::kConverted);

  struct Case {
    int mode;
    std::string_view input;
    std::string_view result;
  };
  const Case cases[] = {
      {0, "13000001234",
       "手机：13000001234\r\n地名：福建福州\r\n类型：全球通\r\n\r\n"
       "1：福建福州 邮编：350000 区号：0591\r\n2：福建 邮编：350000 区号：0598\r\n"},
      {0, "13000041234",
       "手机：13000041234\r\n地名：未知 \r\n类型：卡*类*型\r\n\r\n找不到符合的数据！"},
      // Beyond the seven prefixes of this source: unknown, not damaged.
      {0, "15999991234", "手机：15999991234\r\n地名：未知\r\n类型：未知\r\n\r\n找不到符合的数据！"},
      // An empty place name reads back as unknown, its type whole.
      {0, "13000051234",
       "手机：13000051234\r\n地名：未知\r\n类型：动感地带\r\n\r\n找不到符合的数据！"},
      {2, "361000", "1：福建厦门 邮编：361000 区号：0592\r\n"},
      {3, "0598", "1：福建 邮编：350000 区号：0598\r\n"},
      {3, "595", "1：福建泉州 邮编：362000 区号：0595\r\n"},
      {3, "10", "1：北京北京 邮编：100000 区号：010\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(Utf8(ResultOf(RunQuery(w.db, QueryModeOfIndex(c.mode), Gbk(c.input), true))),
              c.result);
  }
}

TEST(ConvertDatabase, AFullPrefixSourceFillsEveryEntry) {
  constexpr int kCount = format::kCompletePrefixCount;
  std::string prefixes = std::to_string(kCount) + "*\r\n";
  std::vector<test::Prefix> expected;
  for (int i = 0; i < kCount; ++i) {
    const std::int32_t prefix = *format::EntryPrefix(i);
    const std::string name = "P" + std::to_string(i);
    prefixes += std::to_string(prefix) + "*0*" + name + "*T\r\n";
    expected.push_back({name, "T"});
  }
  const std::vector<test::Region> regions = {{"P", "", 100000, 2}};
  Workspace w;
  w.WriteSources(prefixes, "1*\r\nP**100000*2\r\n");

  ASSERT_EQ(w.Convert(), ConvertResult::kConverted);
  EXPECT_EQ(w.Database(), test::BuildDatabase(expected, regions));
  for (const auto& [number, name] : {std::pair{"13000000000", "P0"},
                                     {"13999990000", "P99999"},
                                     {"15000000000", "P100000"},
                                     {"15999990000", "P199999"}}) {
    SCOPED_TRACE(number);
    const std::string header = Gbk("手机：") + number + "\r\n" + Gbk("地名：") + name + "\r\n" +
                               Gbk("类型：") + "T\r\n\r\n";
    EXPECT_EQ(ResultOf(RunQuery(w.db, QueryMode::kMobile, number, true)).substr(0, header.size()),
              header);
  }
}

TEST(ConvertDatabase, TheSuccessNoticeComesWithTheNewFileInPlace) {
  Workspace w;
  w.WriteSources(kPrefixSource, kRegionSource);
  std::string database_at_notice;
  std::set<std::string> entries_at_notice;
  ASSERT_EQ(w.Convert([&](const Notice&) {
    database_at_notice = w.Database();
    entries_at_notice = w.Entries();
  }),
            ConvertResult::kConverted);

  EXPECT_EQ(database_at_notice, ExpectedDatabase());
  EXPECT_EQ(entries_at_notice, kConvertedEntries);
  // Closed while converting, reopened only after the notice.
  EXPECT_EQ(w.open_at_notice, std::vector<bool>{false});
  EXPECT_TRUE(w.db.Usable());
}

// A query of the command line that opens the new database between its
// rename and the reopening holds it only for a moment: the window still
// gets it back.
TEST(ConvertDatabase, ReopensANewDatabaseThatAQueryHoldsForAMoment) {
  Workspace w;
  w.WriteSources(kPrefixSource, kRegionSource);
  DataFile query;
  std::thread finish;
  ASSERT_EQ(w.Convert([&](const Notice&) {
    query = DataFile::Open(w.Path(files::kDatabase), DataFile::Lock::kShared);
    ASSERT_TRUE(query.Usable());
    finish = std::thread([&] {
      std::this_thread::sleep_for(100ms);
      query.Close();
    });
  }),
            ConvertResult::kConverted);
  finish.join();
  EXPECT_TRUE(w.db.Usable());
}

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

const std::set<std::string_view> kWriteFailures = {
    "数据转换失败：写入“addr_text.dat”文件时出错（磁盘空间不足）。原来的“address.dat”没有改动！",
    "数据转换失败：写入“address.dat.tmp”文件时出错（磁盘空间不足）。原来的“address.dat”没有改动！",
};

TEST(ConvertDatabase, AWriteThatFailsPartWayKeepsTheOldDatabase) {
  // Small buffers make this small conversion take many writes.
  int writes = 0;
  {
    Workspace w;
    w.WriteSources(kPrefixSource, kRegionSource);
    w.options.write_buffer_size = 16;
    w.options.allow_call = [&](FileCall call) { return call != FileCall::kWrite || ++writes > 0; };
    ASSERT_EQ(w.Convert(), ConvertResult::kConverted);
    ASSERT_GT(writes, 20);
  }

  std::set<std::string> texts_seen;
  for (int k = 1; k <= writes; ++k) {
    SCOPED_TRACE("failing write " + std::to_string(k) + " of " + std::to_string(writes));
    Workspace w;
    w.WriteSources(kPrefixSource, kRegionSource);
    w.options.write_buffer_size = 16;
    int n = 0;
    w.options.allow_call = [&](FileCall call) { return call != FileCall::kWrite || ++n != k; };

    EXPECT_EQ(w.Convert(), ConvertResult::kFailed);
    ASSERT_EQ(w.notices.size(), 1u);
    const std::string text = Utf8(w.notices[0].text);
    EXPECT_TRUE(kWriteFailures.contains(text)) << text;
    EXPECT_EQ(w.notices[0], Error(text));
    texts_seen.insert(text);
    EXPECT_EQ(w.open_at_notice, std::vector<bool>{false});
    EXPECT_EQ(w.Entries(), kConvertedEntries);
    ExpectOldDatabaseKept(w);
  }
  // Both files were made to fail somewhere.
  EXPECT_EQ(texts_seen.size(), kWriteFailures.size());
}

TEST(ConvertDatabase, FailingAnyFileCallInTurnKeepsTheOldDatabase) {
  // A successful run, counted: every call that can fail, in order.
  std::vector<FileCall> calls;
  {
    Workspace w;
    w.WriteSources(kPrefixSource, kRegionSource);
    w.options.write_buffer_size = 16;
    w.options.allow_call = [&](FileCall call) {
      calls.push_back(call);
      return true;
    };
    ASSERT_EQ(w.Convert(), ConvertResult::kConverted);
  }
  const std::set<FileCall> kinds(calls.begin(), calls.end());
  ASSERT_EQ(kinds, (std::set<FileCall>{FileCall::kCreate, FileCall::kRead, FileCall::kWrite,
                                       FileCall::kSync, FileCall::kRename, FileCall::kOpen,
                                       FileCall::kStat, FileCall::kLock}));

  for (std::size_t k = 0; k < calls.size(); ++k) {
    SCOPED_TRACE("failing call " + std::to_string(k + 1) + " of " + std::to_string(calls.size()) +
                 ", of kind " + std::to_string(static_cast<int>(calls[k])));
    Workspace w;
    w.WriteSources(kPrefixSource, kRegionSource);
    w.options.write_buffer_size = 16;
    std::size_t n = 0;
    w.options.allow_call = [&](FileCall) { return n++ != k; };

    const ConvertResult result = w.Convert();
    EXPECT_NE(result, ConvertResult::kConverted);
    // Told once, as an error, and never that it worked.
    ASSERT_EQ(w.notices.size(), 1u);
    EXPECT_EQ(w.notices[0].caption, gbk::kErrorCaption);
    EXPECT_EQ(w.notices[0].icon, NoticeIcon::kStop);
    EXPECT_EQ(w.Entries(), kConvertedEntries);
    ExpectOldDatabaseKept(w);
  }
}

// The seam fails a call with the errno the test chooses, and the notice
// names the cause a user can act on: no permission (the branch a real
// directory only shows to an unprivileged user) or a full disk.
TEST(ConvertDatabase, TheNoticeNamesTheCauseOfAFailedCall) {
  struct Case {
    std::string_view name;
    FileCall call;
    int code;
    std::string_view text;
  };
  const Case cases[] = {
      {"no permission to create", FileCall::kCreate, EACCES,
       "数据转换失败：无法创建“address.dat.tmp”文件（没有权限）。原来的“address.dat”没有改动！"},
      {"not permitted to create", FileCall::kCreate, EPERM,
       "数据转换失败：无法创建“address.dat.tmp”文件（没有权限）。原来的“address.dat”没有改动！"},
      {"a read-only file system at the rename", FileCall::kRename, EROFS,
       "数据转换失败：无法用新文件替换“address.dat”（没有权限）。原来的“address.dat”没有改动！"},
#ifdef EDQUOT  // not in Windows' C library
      {"over the quota at a write", FileCall::kWrite, EDQUOT,
       "数据转换失败：写入“addr_text.dat”文件时出错（磁盘空间不足）。原来的“address."
       "dat”没有改动！"},
#endif
      {"an I/O error at the sync: no cause to name", FileCall::kSync, EIO,
       "数据转换失败：写入“address.dat.tmp”文件时出错。原来的“address.dat”没有改动！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Workspace w;
    w.WriteSources(kPrefixSource, kRegionSource);
    w.options.allow_call = [&](FileCall call) -> FileCallAnswer {
      if (call == c.call) return FileCallAnswer::Fail(c.code);
      return true;
    };
    EXPECT_EQ(w.Convert(), ConvertResult::kFailed);
    EXPECT_EQ(w.notices, std::vector<Notice>{Error(c.text)});
    EXPECT_EQ(w.Entries(), kConvertedEntries);
    ExpectOldDatabaseKept(w);
  }
}

TEST(ConvertDatabase, AFailedRenameKeepsWhatWasThere) {
  Workspace w(false);
  w.WriteSources(kPrefixSource, kRegionSource);
  // A directory cannot be replaced by a file.
  test::MakeDirectory(w.Path(files::kDatabase));
  test::WriteFile(w.Path(files::kDatabase) + "/inside", "kept");

  EXPECT_EQ(w.Convert(), ConvertResult::kFailed);
  EXPECT_EQ(w.notices,
            std::vector<Notice>{Error(
                "数据转换失败：无法用新文件替换“address.dat”。原来的“address.dat”没有改动！")});
  EXPECT_EQ(w.Entries(), kConvertedEntries);
  EXPECT_EQ(test::ReadFile(w.Path(files::kDatabase) + "/inside"), "kept");
  EXPECT_FALSE(w.db.Usable());
}

TEST(ConvertDatabase, AFileThatCannotBeCreatedKeepsTheOldDatabase) {
  struct Case {
    std::string_view blocked;
    std::string_view text;
  };
  const Case cases[] = {
      {files::kDatabaseTemp,
       "数据转换失败：无法创建“address.dat.tmp”文件。原来的“address.dat”没有改动！"},
      {files::kScratch, "数据转换失败：无法创建“addr_text.dat”文件。原来的“address.dat”没有改动！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blocked);
    Workspace w;
    w.WriteSources(kPrefixSource, kRegionSource);
    // A directory of that name: not ours to remove.
    test::MakeDirectory(w.Path(c.blocked));

    EXPECT_EQ(w.Convert(), ConvertResult::kFailed);
    EXPECT_EQ(w.notices, std::vector<Notice>{Error(c.text)});
    std::set<std::string> entries = kConvertedEntries;
    entries.insert(std::string(c.blocked));
    EXPECT_EQ(w.Entries(), entries);
    ExpectOldDatabaseKept(w);
  }
}

TEST(ConvertDatabase, ADatabaseHeldByAnotherProgramIsLeftAlone) {
  Workspace w;
  w.WriteSources(kPrefixSource, kRegionSource);
  w.db.Close();
  DataFile other = DataFile::Open(w.Path(files::kDatabase));
  ASSERT_TRUE(other.Usable());

  EXPECT_EQ(w.Convert(), ConvertResult::kFailed);
  EXPECT_EQ(w.notices,
            std::vector<Notice>{Error(
                "数据转换失败：“address.dat”文件正被其他程序使用。原来的“address.dat”没有改动！")});
  EXPECT_EQ(w.Entries(), kConvertedEntries);
  EXPECT_EQ(w.Database(), kOldDatabase);
  // The other holder still has it, so it cannot be reopened here.
  EXPECT_FALSE(w.db.Usable());
  other.Close();
}

TEST(ConvertDatabase, AScratchFileHeldByAnotherProgramIsLeftAlone) {
  Workspace w;
  w.WriteSources(kPrefixSource, kRegionSource);
  test::WriteFile(w.Path(files::kScratch), "theirs");
  const test::HeldFile held(w.Path(files::kScratch));
  ASSERT_TRUE(held.held());

  EXPECT_EQ(w.Convert(), ConvertResult::kFailed);
  EXPECT_EQ(
      w.notices,
      std::vector<Notice>{Error(
          "数据转换失败：“addr_text.dat”文件正被其他程序使用。原来的“address.dat”没有改动！")});
  std::set<std::string> entries = kConvertedEntries;
  entries.insert(std::string(files::kScratch));
  EXPECT_EQ(w.Entries(), entries);
  EXPECT_EQ(test::ReadFile(w.Path(files::kScratch)), "theirs");
  ExpectOldDatabaseKept(w);
}

TEST(ConvertDatabase, TakesOverFilesLeftByAnInterruptedConversion) {
  Workspace w;
  w.WriteSources(kPrefixSource, kRegionSource);
  test::WriteFile(w.Path(files::kScratch), std::string(5000, 'x'));
  test::WriteFile(w.Path(files::kDatabaseTemp), std::string(5000, 'y'));

  EXPECT_EQ(w.Convert(), ConvertResult::kConverted);
  EXPECT_EQ(w.Database(), ExpectedDatabase());
  EXPECT_EQ(w.Entries(), kConvertedEntries);
}

// Whatever stands under the names the converter reads and writes, it
// writes only into files it created itself in the program directory, never
// through a link, and never waits on a named pipe.
TEST(ConvertDatabase, WritesNothingThroughLinksAndWaitsOnNothing) {
  enum class Plant { kSymlink, kHardLink, kPipe };
  struct Case {
    std::string_view name;
    std::vector<std::pair<std::string_view, Plant>> planted;
    bool with_old_database;
    ConvertResult result;
    std::string_view text;  // empty for the success notice
  };
  const Case cases[] = {
      {"a symbolic link as the scratch file",
       {{files::kScratch, Plant::kSymlink}},
       true,
       ConvertResult::kFailed,
       "数据转换失败：无法创建“addr_text.dat”文件（这个名字是一个符号链接）。原来的“address."
       "dat”没有"
       "改动！"},
      {"a symbolic link as the temporary database",
       {{files::kDatabaseTemp, Plant::kSymlink}},
       true,
       ConvertResult::kFailed,
       "数据转换失败：无法创建“address.dat.tmp”文件（这个名字是一个符号链接）。原来的“address.dat”"
       "没有改动！"},
      {"links as both",
       {{files::kScratch, Plant::kSymlink}, {files::kDatabaseTemp, Plant::kSymlink}},
       false,
       ConvertResult::kFailed,
       "数据转换失败：无法创建“address.dat.tmp”文件（这个名字是一个符号链接）。原来的“address.dat”"
       "没有改动！"},
      {"a hard link as the scratch file",
       {{files::kScratch, Plant::kHardLink}},
       true,
       ConvertResult::kFailed,
       "数据转换失败：无法创建“addr_text.dat”文件（这个文件还有别的硬链接）。原来的“address.dat”没"
       "有改动！"},
      {"a hard link as the temporary database",
       {{files::kDatabaseTemp, Plant::kHardLink}},
       true,
       ConvertResult::kFailed,
       "数据转换失败：无法创建“address.dat.tmp”文件（这个文件还有别的硬链接）。原来的“address.dat”"
       "没有改动！"},
      {"a named pipe as the scratch file",
       {{files::kScratch, Plant::kPipe}},
       true,
       ConvertResult::kFailed,
       "数据转换失败：无法创建“addr_text."
       "dat”文件（已有同名的文件，不是本程序留下的）。原来的“address."
       "dat”没有改动！"},
      {"a symbolic link as the database",
       {{files::kDatabase, Plant::kSymlink}},
       false,
       ConvertResult::kFailed,
       "数据转换失败：无法用新文件替换“address.dat”（这个名字是一个符号链接）。原来的“address."
       "dat”没"
       "有改动！"},
      {"a named pipe as the database: replaced by the database",
       {{files::kDatabase, Plant::kPipe}},
       false,
       ConvertResult::kConverted,
       {}},
      {"a named pipe as the prefix source",
       {{files::kPrefixSource, Plant::kPipe}},
       true,
       ConvertResult::kRefused,
       "读取“address.txt”这个数据文件时出错：是一个命名管道，无法转换！"},
      {"a named pipe as the third source",
       {{files::kExtensionSource, Plant::kPipe}},
       true,
       ConvertResult::kRefused,
       "读取“address_ext.txt”这个数据文件时出错：是一个命名管道，无法转换！"},
      {"a named pipe as the region source",
       {{files::kRegionSource, Plant::kPipe}},
       true,
       ConvertResult::kRefused,
       "读取“全国邮编与区号.txt”这个数据文件时出错：是一个命名管道，无法转换！"},
  };
  std::vector<std::string> left_out;  // cases this system cannot set up, and why
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir elsewhere;
    const std::string victim = elsewhere.File("victim");
    test::WriteFile(victim, "not yours");
    Workspace w(c.with_old_database);
    w.WriteSources(kPrefixSource, kRegionSource);
    std::optional<std::string> cannot;
    for (const auto& [name, plant] : c.planted) {
      const std::string path = w.Path(name);
      if (test::KindOfName(path) != test::NameKind::kAbsent) test::RemoveName(path);
      switch (plant) {
        case Plant::kSymlink:
          cannot = test::MakeSymbolicLink(victim, path);
          break;
        case Plant::kHardLink:
          test::MakeHardLink(victim, path);
          break;
        case Plant::kPipe:
          if (!test::kNamedPipesInTheFileSystem) {
            cannot = "Windows has no named pipes in the file system";
            break;
          }
          test::MakeNamedPipe(path);
          break;
      }
      if (cannot) break;
    }
    if (cannot) {
      left_out.push_back(std::string(c.name) + ": " + *cannot);
      continue;
    }

    auto conversion = std::async(std::launch::async, [&] { return w.Convert(); });
    if (conversion.wait_for(10s) != std::future_status::ready) {
#ifndef _WIN32
      // Hung on a pipe: a writer lets it go, so that the test can end.
      for (const auto& [name, plant] : c.planted) {
        const int fd = ::open(w.Path(name).c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
      }
#endif
      ADD_FAILURE() << "the conversion waited on a named pipe";
    }
    EXPECT_EQ(conversion.get(), c.result);
    const Notice expected = c.text.empty() ? Success() : Error(c.text);
    EXPECT_EQ(w.notices, std::vector<Notice>{expected});
    EXPECT_EQ(test::ReadFile(victim), "not yours");

    // The planted names are left as they were, but for a pipe that the
    // database replaced; the database is never a link the converter made.
    for (const auto& [name, plant] : c.planted) {
      const test::NameKind kind = test::KindOfName(w.Path(name));
      ASSERT_NE(kind, test::NameKind::kAbsent) << name;
      if (c.result == ConvertResult::kConverted) {
        EXPECT_EQ(kind, test::NameKind::kRegularFile);
        EXPECT_EQ(w.Database(), ExpectedDatabase());
      } else if (plant == Plant::kSymlink) {
        EXPECT_EQ(kind, test::NameKind::kLink);
      }
    }
    if (c.with_old_database) {
      ExpectOldDatabaseKept(w);
    } else if (c.result != ConvertResult::kConverted &&
               c.planted.front().first != files::kDatabase) {
      EXPECT_FALSE(w.Entries().contains(std::string(files::kDatabase)));
    }
  }
  for (const std::string& why : left_out) std::cout << "left out: " << why << "\n";
}

TEST(RemoveConversionLeftovers, RemovesOnlyWhatNoConversionHolds) {
  test::TempDir dir;
  const std::string scratch = dir.File(files::kScratch);
  const std::string temp = dir.File(files::kDatabaseTemp);
  const auto exists = [](const std::string& path) {
    return test::KindOfName(path) != test::NameKind::kAbsent;
  };

  // Left by a killed conversion, import or export: nobody holds them.
  const std::string sources[] = {
      dir.File(std::string(files::kPrefixSource) + ".tmp"),
      dir.File(std::string(files::kExtensionSource) + ".tmp"),
      dir.File(std::string(files::kRegionSource) + ".tmp"),
  };
  test::WriteFile(scratch, "left");
  test::WriteFile(temp, "left");
  for (const std::string& source : sources) test::WriteFile(source, "left");
  test::WriteFile(dir.File("notes.tmp"), "the user's");
  RemoveConversionLeftovers(dir.path());
  EXPECT_FALSE(exists(scratch));
  EXPECT_FALSE(exists(temp));
  for (const std::string& source : sources) EXPECT_FALSE(exists(source)) << source;
  EXPECT_EQ(test::ReadFile(dir.File("notes.tmp")), "the user's");

  // A temporary source behind a link: the link stays, and what it points to.
  test::WriteFile(dir.File("precious source"), "kept");
  const std::optional<std::string> no_source_link =
      test::MakeSymbolicLink(dir.File("precious source"), sources[0]);
  RemoveConversionLeftovers(dir.path());
  EXPECT_TRUE(no_source_link || exists(sources[0]));
  EXPECT_EQ(test::ReadFile(dir.File("precious source")), "kept");

  // Held by a conversion running in another copy.
  test::WriteFile(scratch, "theirs");
  {
    const test::HeldFile held(scratch);
    ASSERT_TRUE(held.held());
    RemoveConversionLeftovers(dir.path());
    EXPECT_EQ(test::ReadFile(scratch), "theirs");
  }

  // Only regular files under those names: a link is never followed or
  // removed, a directory is not ours.
  test::RemoveName(scratch);
  test::WriteFile(dir.File("precious"), "kept");
  const std::optional<std::string> no_link = test::MakeSymbolicLink(dir.File("precious"), scratch);
  test::MakeDirectory(temp);
  RemoveConversionLeftovers(dir.path());
  EXPECT_TRUE(no_link || exists(scratch));
  EXPECT_TRUE(exists(temp));
  EXPECT_EQ(test::ReadFile(dir.File("precious")), "kept");

  // Nor another name of a file that has more than one.
  if (!no_link) test::RemoveName(scratch);
  test::MakeHardLink(dir.File("precious"), scratch);
  RemoveConversionLeftovers(dir.path());
  EXPECT_TRUE(exists(scratch));
  if (no_link) std::cout << "left out, the link: " << *no_link << "\n";
}

// Run as root, the converter must not leave the owner of the database a
// file only root can open.
TEST(ConvertDatabase, KeepsTheOwnerOfTheOldDatabase) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows files have no POSIX owner and group";
#else
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another owner";
  Workspace w;
  w.WriteSources(kPrefixSource, kRegionSource);
  constexpr uid_t kOwner = 4242;
  constexpr gid_t kGroup = 4343;
  ASSERT_EQ(::chown(w.Path(files::kDatabase).c_str(), kOwner, kGroup), 0);
  ASSERT_EQ(::chmod(w.Path(files::kDatabase).c_str(), 0600), 0);

  ASSERT_EQ(w.Convert(), ConvertResult::kConverted);
  struct stat info {};
  ASSERT_EQ(::stat(w.Path(files::kDatabase).c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, kOwner);
  EXPECT_EQ(info.st_gid, kGroup);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  EXPECT_EQ(w.Database(), ExpectedDatabase());
#endif
}

TEST(ConvertDatabase, KeepsThePermissionsOfTheOldDatabase) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows files have no POSIX permission bits";
#else
  Workspace w;
  w.WriteSources(kPrefixSource, kRegionSource);
  ASSERT_EQ(::chmod(w.Path(files::kDatabase).c_str(), 0640), 0);

  ASSERT_EQ(w.Convert(), ConvertResult::kConverted);
  struct stat info {};
  ASSERT_EQ(::stat(w.Path(files::kDatabase).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
#endif
}

}  // namespace
}  // namespace guishudi
