// The optional third source, "address_ext.txt": what it adds after the
// region records, what it leaves exactly as it was, and how it is refused.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/convert/converter.h"
#include "core/convert/source_reader.h"
#include "core/file/file_names.h"
#include "core/format/extension_texts.h"
#include "core/format/gbk_texts.h"
#include "core/query/extension_reader.h"
#include "core/query/query.h"
#include "tests/support/file_plants.h"
#include "tests/support/gbk_text.h"
#include "tests/support/mobile_result.h"
#include "tests/support/test_database.h"

namespace guishudi {
namespace {

using test::MobileResultHeader;

using namespace std::string_literals;
using test::Gbk;
using test::Utf8;

const std::string kPrefixSource =
    Gbk("3*号段*区号*地名*类型\r\n"
        "1300000*0591*福建福州*全球通\r\n"
        "1300001*0591*未知*神州行\r\n"
        "1300002*010*北京*未知\r\n");

const std::string kRegionSource =
    Gbk("3*省*市*邮编*区号\r\n"
        "福建*福州*350000*0591\r\n"
        "北京**100000*010\r\n"
        "广东*广州*510000*020\r\n");

// Every edge of the extension's blocks, a run of one page, and the rules
// shared with "address.txt": skipped short lines, unknown fields, a type
// with stars.
const std::string kExtensionSource =
    Gbk("8*号段*区号*地名*类型\r\n"
        "1400000*0591*福建福州*中国联通\r\n"
        "short\r\n"
        "1499999*0*未知*中国移动\r\n"
        "\r\n"
        "1600000*0*未知*未知\r\n"
        "1861234*010*北京*中国联通\r\n"
        "1861235*020*广东广州*卡*类*型\r\n"
        "  1861236*0*北京*未知  \r\n"
        "1990000*0*未知*中国电信\r\n"
        "1999999*0*未知*中国电信\r\n");

const std::string kOldDatabase = test::BuildDatabase({{Gbk("福建厦门"), Gbk("全球通")}},
                                                     {{Gbk("福建"), Gbk("厦门"), 361000, 592}});

// A program directory with the two plain sources and an old database open.
struct Workspace {
  test::TempDir dir;
  DataFile db;
  std::vector<Notice> notices;

  Workspace() {
    test::WriteFile(dir.File(files::kPrefixSource), kPrefixSource);
    test::WriteFile(dir.File(files::kRegionSource), kRegionSource);
    test::WriteFile(dir.File(files::kDatabase), kOldDatabase);
    db = DataFile::Open(dir.File(files::kDatabase));
  }

  ConvertResult Convert(std::optional<std::string> extension, FileCallGate gate = {}) {
    if (extension) test::WriteFile(dir.File(files::kExtensionSource), *extension);
    ConvertOptions options;
    options.pause = std::chrono::milliseconds(0);
    options.allow_call = std::move(gate);
    return ConvertDatabase(
        dir.path(), db, [&](const Notice& n) { notices.push_back(n); }, options);
  }

  [[nodiscard]] std::string Database() const { return test::ReadFile(dir.File(files::kDatabase)); }

  [[nodiscard]] std::string Answer(std::string_view number) const {
    const QueryOutcome outcome = RunQuery(db, QueryMode::kMobile, number, /*strict=*/true);
    return Utf8(outcome.kind == QueryOutcome::Kind::kResult ? outcome.text : outcome.notice.text);
  }
};

// A reader written from the documented plain layout alone: N, R, the index,
// the texts, M and the records. It never looks further, so whatever
// follows the records cannot change what it reads.
struct PlainContent {
  std::vector<std::string> texts;
  std::vector<std::string> records;
  bool operator==(const PlainContent&) const = default;
};

PlainContent ReadAsPlainLayout(const std::string& file) {
  PlainContent content;
  const auto n = static_cast<std::size_t>(test::Peek32(file, 0));
  const auto r = static_cast<std::size_t>(test::Peek32(file, 4));
  for (std::size_t i = 0; i < n; ++i) {
    const auto start = static_cast<std::size_t>(test::Peek32(file, 8 + 4 * i));
    const auto end = static_cast<std::size_t>(test::Peek32(file, 8 + 4 * (i + 1)));
    content.texts.push_back(file.substr(start, end - start));
  }
  const auto m = static_cast<std::size_t>(test::Peek32(file, r));
  for (std::size_t i = 0; i < m; ++i) content.records.push_back(file.substr(r + 4 + 36 * i, 36));
  return content;
}

TEST(ConvertExtension, WithoutTheThirdSourceTheDatabaseIsThePlainOne) {
  Workspace w;
  ASSERT_EQ(w.Convert(std::nullopt), ConvertResult::kConverted);
  const std::string z(1, '\0');
  EXPECT_EQ(w.Database(), test::BuildDatabaseFromTexts({Gbk("福建福州") + z + Gbk("全球通"),
                                                        z + z + Gbk("神州行"), Gbk("北京") + z + z},
                                                       {{Gbk("福建"), Gbk("福州"), 350000, 591},
                                                        {Gbk("北京"), "", 100000, 10},
                                                        {Gbk("广东"), Gbk("广州"), 510000, 20}}));
  EXPECT_EQ(ProbeExtension(w.db).status, FileError::kOk);
  EXPECT_FALSE(ProbeExtension(w.db).present);
  // A plain file keeps its original refusal, word for word.
  EXPECT_EQ(w.Answer("18612345678"), "请输入合理的手机号码，支持13、15开头的手机号码！");
}

TEST(ConvertExtension, EverythingBeforeTheExtensionIsByteForByteThePlainDatabase) {
  Workspace plain;
  ASSERT_EQ(plain.Convert(std::nullopt), ConvertResult::kConverted);
  Workspace extended;
  ASSERT_EQ(extended.Convert(kExtensionSource), ConvertResult::kConverted);
  EXPECT_EQ(extended.notices, plain.notices);

  const std::string base = plain.Database();
  const std::string file = extended.Database();
  ASSERT_GT(file.size(), base.size());
  EXPECT_EQ(file.substr(0, base.size()), base);
  EXPECT_EQ(file.substr(base.size(), 8), "\x89GSD\r\n\x1a\n");
  EXPECT_EQ(ReadAsPlainLayout(file), ReadAsPlainLayout(base));
  EXPECT_EQ(ProbeExtension(extended.db).status, FileError::kOk);
  EXPECT_TRUE(ProbeExtension(extended.db).present);
}

TEST(ConvertExtension, TheExtendedDatabaseAnswersEveryBlockAtItsEdges) {
  Workspace w;
  ASSERT_EQ(w.Convert(kExtensionSource), ConvertResult::kConverted);
  struct Case {
    std::string_view number;
    std::string answer;
  };
  const Case cases[] = {
      {"14000001234", MobileResultHeader("14000001234", "福建福州", "中国联通") +
                          "1：福建福州 邮编：350000 区号：0591\r\n"},
      {"1499999", MobileResultHeader("1499999", "未知", "中国移动") + "找不到符合的数据！"},
      {"1600000", MobileResultHeader("1600000", "未知", "未知") + "找不到符合的数据！"},
      {"18612345678", MobileResultHeader("18612345678", "北京", "中国联通") +
                          "1：北京 邮编：100000 区号：010\r\n"},
      {"1861235", MobileResultHeader("1861235", "广东广州", "卡*类*型") +
                      "1：广东广州 邮编：510000 区号：020\r\n"},
      {"1861236",
       MobileResultHeader("1861236", "北京", "未知") + "1：北京 邮编：100000 区号：010\r\n"},
      {"1861237", MobileResultHeader("1861237", "未知", "未知") + "找不到符合的数据！"},
      {"19912345678", MobileResultHeader("19912345678", "未知", "未知") + "找不到符合的数据！"},
      {"19999999999", MobileResultHeader("19999999999", "未知", "中国电信") + "找不到符合的数据！"},
      {"13000001234", MobileResultHeader("13000001234", "福建福州", "全球通") +
                          "1：福建福州 邮编：350000 区号：0591\r\n"},
      {"1299999", "请输入合理的手机号码，支持13～19开头的手机号码！"},
      {"2000000", "请输入合理的手机号码，支持13～19开头的手机号码！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(w.Answer(c.number), c.answer);
  }
}

TEST(ConvertExtension, AMalformedThirdSourceIsRefusedAndTheOldDatabaseKept) {
  const std::string line = Gbk("1861234*010*北京*中国联通\r\n");
  const std::string other = Gbk("1861235*010*北京*中国联通\r\n");
  const auto with = [](std::string_view prefix) {
    return "1*\r\n" + std::string(prefix) + Gbk("*010*北京*中国联通\r\n");
  };
  struct Case {
    std::string_view name;
    std::string source;
    std::string_view text;  // UTF-8
  };
  const Case cases[] = {
      {"empty", "", "“address_ext.txt”里没有任何内容，无法转换！"},
      {"count of 0", "0*\r\n", "“address_ext.txt”第1行的记录数是0，应在1到500000之间，无法转换！"},
      {"count above 500000", "500001*\r\n" + line,
       "“address_ext.txt”第1行的记录数是500001，应在1到500000之间，无法转换！"},
      {"count differs from the lines", "3*\r\n" + line + other,
       "“address_ext.txt”第1行的记录数是3，但实际有2行数据，无法转换！"},
      {"two stars", Gbk("1*\r\n1861234*010*北京\r\n"),
       "“address_ext.txt”第2行的“*”分隔符不足3个，无法转换！"},
      {"text above 99 bytes",
       "1*\r\n1861234*0*" + std::string(50, 'n') + "*" + std::string(49, 't'),
       "“address_ext.txt”第2行的地名和类型太长，连同其间的零字节超过99字节，无法转换！"},
      {"header without a star", "1\r\n" + line,
       "“address_ext.txt”第1行没有“*”，读不出记录数，无法转换！"},
      {"count that is no integer", "1000 *\r\n" + line,
       "“address_ext.txt”第1行的记录数“1000 ”不是整数，无法转换！"},
      {"a zero byte cuts the lines short", "2*\r\n" + line + "\0"s + other,
       "“address_ext.txt”第1行的记录数是2，但第3行的零字节之前只有1行数据，零字节之后的内容都没有读"
       "取，无法转换！"},
      {"a line longer than 4096 bytes", "1*\r\n1861234*" + std::string(4100, '0') + "*a*b\r\n",
       "“address_ext.txt”第2行太长，超过了4096字节的上限，无法转换！"},
      {"bytes neither GBK nor UTF-8", "1*\r\n\r\n1861234*010*\xff\xfe*\xb0\r\n",
       "“address_ext.txt”第3行有既不是GBK也不是UTF-8编码的字节，无法转换！"},
      {"a UTF-8 character GBK lacks", "1*\r\n1861234*010*北京*中国联通😀\r\n",
       "“address_ext.txt”第2行有GBK编码里没有的字符，无法转换！"},
      {"UTF-16",
       "\xff\xfe"
       "1\0*\0\r\0\n\0"s,
       "“address_ext.txt”是UTF-16编码的文本，请另存为GBK或UTF-8编码后再转换！"},
      {"repeated", "3*\r\n" + line + "\r\n" + line,
       "“address_ext.txt”第4行的号段1861234与上一行重复，无法转换！"},
      {"falling", "2*\r\n" + other + line,
       "“address_ext.txt”第3行的号段1861234小于上一行的1861235，号段必须逐行递增，无法转换！"},
  };
  // Outside the blocks, 13x and 15x included, or not seven digits.
  const std::string_view out_of_range[] = {
      "1300000", "1399999",  "1500000", "1599999", "1299999",  "2000000",  "0186123",
      "186123",  "18612345", "18a1234", "$1C6A32", "+1861234", "1861234 ", "",
  };
  std::vector<Case> all(std::begin(cases), std::end(cases));
  for (const std::string_view prefix : out_of_range) {
    all.push_back({prefix, with(prefix),
                   "“address_ext.txt”第2行的号段不是1400000到1499999或1600000到1999999之间的七位数"
                   "（13、15开头的号段写在“address.txt”里），无法转换！"});
  }

  for (const Case& c : all) {
    SCOPED_TRACE(c.name);
    Workspace w;
    const std::set<std::string> before = w.dir.Entries();
    EXPECT_EQ(w.Convert(c.source), ConvertResult::kRefused);
    ASSERT_EQ(w.notices.size(), 1u);
    EXPECT_EQ(Utf8(w.notices[0].text), c.text);
    EXPECT_EQ(w.notices[0].caption, gbk::kErrorCaption);
    EXPECT_EQ(w.Database(), kOldDatabase);
    EXPECT_TRUE(w.db.Usable());
    std::set<std::string> entries = before;
    entries.insert(std::string(files::kExtensionSource));
    EXPECT_EQ(w.dir.Entries(), entries);
  }
}

TEST(ConvertExtension, AThirdSourceThatCannotBeReadIsRefused) {
  // The system refuses the third source's opening (the third one, after
  // the two plain sources) with code.
  const auto third_open_fails = [](int code) {
    return [code, opened = 0](FileCall call) mutable -> FileCallAnswer {
      if (call != FileCall::kOpen || ++opened != 3) return true;
      return FileCallAnswer::Fail(code);
    };
  };
  std::optional<std::string> cannot;  // why this system cannot make a case
  std::vector<std::string> left_out;
  struct Case {
    std::string_view name;
    std::function<void(const std::string& path)> make;
    std::string_view text;  // UTF-8
    FileCallGate gate = {};
  };
  const Case cases[] = {
      {"a directory", [](const std::string& path) { test::MakeDirectory(path); },
       "读取“address_ext.txt”这个数据文件时出错：是一个目录，无法转换！"},
      // Not "no third file": that would lose the old database's extension.
      {"a link to a file that is gone",
       [&](const std::string& path) { cannot = test::MakeSymbolicLink("gone.txt", path); },
       "读取“address_ext.txt”这个数据文件时出错：文件不存在，无法转换！"},
      {"a named pipe",
       [&](const std::string& path) {
         if (!test::kNamedPipesInTheFileSystem) {
           cannot = "Windows has no named pipes in the file system";
           return;
         }
         test::MakeNamedPipe(path);
       },
       "读取“address_ext.txt”这个数据文件时出错：是一个命名管道，无法转换！"},
      // Tests run as root, who may read anything: the system's refusals
      // are made by the gate.
      {"no permission", [](const std::string& path) { test::WriteFile(path, "1*\r\n"); },
       "读取“address_ext.txt”这个数据文件时出错：没有权限，无法转换！", third_open_fails(EACCES)},
      {"a failing disk", [](const std::string& path) { test::WriteFile(path, "1*\r\n"); },
       "读取“address_ext.txt”这个数据文件时出错：输入/输出错误，无法转换！", third_open_fails(EIO)},
      // Refused by its size before a byte is read; sparse, so it costs no disk.
      {"one byte above 64 MiB",
       [](const std::string& path) {
         test::WriteFile(path, "1*\r\n");
         test::ResizeFile(path, kMaxSourceSize + 1);
       },
       "“address_ext.txt”文件太大，超过了67108864字节的上限，无法转换！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Workspace w;
    c.make(w.dir.File(files::kExtensionSource));
    if (cannot) {
      // What this system cannot make; the other cases still run.
      left_out.push_back(std::string(c.name) + ": " + *std::exchange(cannot, std::nullopt));
      continue;
    }
    EXPECT_EQ(w.Convert(std::nullopt, c.gate), ConvertResult::kRefused);
    ASSERT_EQ(w.notices.size(), 1u);
    EXPECT_EQ(Utf8(w.notices[0].text), c.text);
    EXPECT_EQ(w.Database(), kOldDatabase);
  }
  for (const std::string& why : left_out) std::cout << "left out: " << why << "\n";
}

// Without the third source a conversion is the plain one, and succeeds;
// when the database it replaces had the extension, its notice says that
// the new one answers less, and why. Both front ends show this notice.
TEST(ConvertExtension, TheSuccessNoticeSaysWhenTheExtensionIsLost) {
  Workspace w;
  ASSERT_EQ(w.Convert(kExtensionSource), ConvertResult::kConverted);
  ASSERT_TRUE(ProbeExtension(w.db).present);
  test::RemoveName(w.dir.File(files::kExtensionSource));
  ASSERT_EQ(w.Convert(std::nullopt), ConvertResult::kConverted);
  ASSERT_EQ(w.notices.size(), 2u);
  EXPECT_EQ(Utf8(w.notices[1].text),
            "数据转换成功，已保存到软件目录下的“address.dat”文件里！"
            "新的数据库只能查询13、15开头的手机号码，因为软件目录下没有找到“address_ext.txt”这个"
            "数据文件。");
  EXPECT_EQ(Utf8(w.notices[1].caption), "完成");
  EXPECT_EQ(w.notices[1].icon, NoticeIcon::kInformation);
  EXPECT_FALSE(ProbeExtension(w.db).present);

  // From a plain database to a plain one: the notice exactly as ever.
  ASSERT_EQ(w.Convert(std::nullopt), ConvertResult::kConverted);
  ASSERT_EQ(w.notices.size(), 3u);
  EXPECT_EQ(w.notices[2].text, gbk::kConvertedText);
}

// What a Linux editor saves converts to the same database as the GBK file.
TEST(ConvertExtension, AUtf8ThirdSourceGivesTheSameDatabase) {
  Workspace gbk;
  ASSERT_EQ(gbk.Convert(kExtensionSource), ConvertResult::kConverted);
  for (const std::string& source :
       {Utf8(kExtensionSource), "\xef\xbb\xbf" + Utf8(kExtensionSource)}) {
    SCOPED_TRACE(source.substr(0, 3));
    Workspace utf8;
    ASSERT_EQ(utf8.Convert(source), ConvertResult::kConverted);
    EXPECT_EQ(utf8.Database(), gbk.Database());
  }
}

// An empty place name reads as unknown, as in "address.txt", and the card
// type after it keeps its first byte.
TEST(ConvertExtension, AnEmptyPlaceNameIsUnknown) {
  Workspace w;
  ASSERT_EQ(w.Convert(Gbk("1*\r\n1861234*010**中国联通\r\n")), ConvertResult::kConverted);
  EXPECT_EQ(w.Answer("1861234"),
            MobileResultHeader("1861234", "未知", "中国联通") + "找不到符合的数据！");
}

}  // namespace
}  // namespace guishudi
