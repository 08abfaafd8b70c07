// Runs the built guishudi-cli as a separate process on a small database and
// checks the bytes it writes and the status it exits with.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>
#endif

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/file/data_file.h"
#include "core/file/window_lock.h"
#include "core/format/gbk_texts.h"
#include "core/query/query.h"
#include "tests/support/batch_json.h"
#include "tests/support/line_ends.h"
#include "tests/support/phone_dat_builder.h"
#include "tests/support/run_program.h"
#include "tests/support/test_database.h"

namespace guishudi::cli {
namespace {

using test::Exit;
using test::RunProgram;

const std::string kCli = GUISHUDI_CLI_PATH;

// 福建厦门 on 1300000, 北京 on 1300001, nothing known on 1300002, a name
// that is not GBK on 1300003; four regions, the last with an area code
// stored as -5.
std::string FixtureDatabase() {
  using test::Prefix;
  using test::Region;
  return test::BuildDatabase(
      {Prefix{"\xb8\xa3\xbd\xa8\xcf\xc3\xc3\xc5", "\xd2\xc6\xb6\xaf\xc8\xab\xc7\xf2\xcd\xa8"},
       Prefix{"\xb1\xb1\xbe\xa9", "\xc1\xaa\xcd\xa8"}, Prefix{}, Prefix{"\xff\xfe", {}}},
      {Region{"\xb8\xa3\xbd\xa8", "\xcf\xc3\xc3\xc5", 361000, 592},   // 福建 厦门
       Region{"\xb8\xa3\xbd\xa8", "", 350000, 591},                   // 福建
       Region{"\xb1\xb1\xbe\xa9", "", 100000, 10},                    // 北京
       Region{"\xce\xf7\xb2\xd8", "\xb2\xe2\xca\xd4", 850000, -5}});  // 西藏 测试
}

class CliProcessTest : public ::testing::Test {
 protected:
  void SetUp() override { test::WriteFile(dir_.File("address.dat"), FixtureDatabase()); }

  // The window's own answer, straight from the core. The database is closed
  // again before the command runs, since only one process may hold it.
  std::string CoreText(QueryMode mode, std::string_view gbk_input) const {
    const DataFile db = DataFile::Open(dir_.File("address.dat"));
    const QueryOutcome outcome = RunQuery(db, mode, gbk_input, true);
    EXPECT_EQ(outcome.kind, QueryOutcome::Kind::kResult);
    return outcome.text;
  }

  test::TempDir dir_;
};

constexpr std::string_view kXiamenAnswer =
    "手机：13000001234\r\n"
    "地名：福建厦门\r\n"
    "类型：移动全球通\r\n"
    "\r\n"
    "1：福建厦门 邮编：361000 区号：0592\r\n"
    "2：福建 邮编：350000 区号：0591\r\n";

TEST_F(CliProcessTest, AnswersNoticesAndRefusals) {
  struct Case {
    std::string_view name;
    std::vector<std::string> args;  // after --dir DIR
    int status;
    std::string out;
    std::string err;  // exact, or the start of it when err_is_prefix
    bool err_is_prefix = false;
  };
  const std::string raw_xiamen = CoreText(QueryMode::kMobile, "13000001234");
  const Case cases[] = {
      {"mobile lookup in UTF-8",
       {"query", "mobile", "13000001234"},
       0,
       std::string(kXiamenAnswer),
       ""},
      {"mobile lookup in GBK is the window's text",
       {"--raw", "query", "mobile", "13000001234"},
       0,
       raw_xiamen,
       ""},
      {"place name, strict by default",
       {"query", "place", "福建 厦门"},
       0,
       "1：福建厦门 邮编：361000 区号：0592\r\n2：福建 邮编：350000 区号：0591\r\n",
       ""},
      {"place name, loose",
       {"query", "place", "--loose", "福建 厦门"},
       0,
       "1：福建厦门 邮编：361000 区号：0592\r\n2：福建 邮编：350000 区号：0591\r\n",
       ""},
      {"no match gets a line end in UTF-8",
       {"query", "postcode", "999999"},
       0,
       "找不到符合的数据！\n",
       ""},
      {"but nothing added with --raw",
       {"--raw", "query", "postcode", "999999"},
       0,
       std::string(gbk::kNoMatch),
       ""},
      {"a minus area code after --",
       {"query", "areacode", "--", "-5"},
       0,
       "1：西藏测试 邮编：850000 区号：0-5\r\n",
       ""},
      {"notice with caption",
       {"query", "mobile", "1400000"},
       1,
       "",
       "输入错误：请输入合理的手机号码，支持13、15开头的手机号码！\n"},
      {"plain notice in GBK",
       {"--raw", "query", "mobile", "130"},
       1,
       "",
       std::string(gbk::kTooShortMobileText) + "\n"},
      {"empty input", {"query", "place", "  "}, 1, "", "先输入：请输入要查询的数据！\n"},
      {"TEXT that GBK cannot hold",
       {"query", "place", "福建😀"},
       2,
       "",
       "guishudi-cli: TEXT holds the character \"😀\" (U+1F600) that GBK cannot write\n"},
#ifndef _WIN32  // a Windows command line is UTF-16: no argument holds bytes that are not UTF-8
      {"TEXT that is not UTF-8",
       {"query", "place", "\xb8\xa3"},
       2,
       "",
       "guishudi-cli: TEXT is not valid UTF-8 (byte 0xB8 at offset 0)\n"},
#endif
      {"TEXT longer than the input field is cut to what the field holds",
       {"query", "mobile", "1300001" + std::string(93, '2')},
       0,
       "手机：1300001" + std::string(92, '2') +
           "\r\n地名：北京\r\n类型：联通\r\n\r\n1：北京 邮编：100000 区号：010\r\n",
       ""},
      {"an answer that is not GBK",
       {"query", "mobile", "1300003"},
       4,
       "",
       "guishudi-cli: the result is not valid GBK (byte 0xFF at offset 21); --raw shows it\n"},
      {"a minus TEXT without --",
       {"query", "areacode", "-5"},
       2,
       "",
       "guishudi-cli: unknown option '-5' (put -- before a TEXT that begins with '-')\nUsage: ",
       true},
      {"unknown mode", {"query", "phone", "1"}, 2, "", "guishudi-cli: unknown MODE 'phone'", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args{"--dir", dir_.path()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Exit run = RunProgram(kCli, args);
    EXPECT_EQ(run.status, c.status);
    // --raw keeps the window's bytes, CR LF and all.
    const bool raw = std::find(c.args.begin(), c.args.end(), "--raw") != c.args.end();
    EXPECT_EQ(run.out, raw ? c.out : test::ShownLines(c.out));
    if (c.err_is_prefix) {
      EXPECT_EQ(run.err.substr(0, c.err.size()), c.err);
    } else {
      EXPECT_EQ(run.err, c.err);
    }
  }
}

TEST_F(CliProcessTest, BatchAnswersEveryLineAsJson) {
  struct Case {
    std::string_view name;
    std::vector<std::string> args;
    std::string input;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"UTF-8 lines",
       {"query", "mobile", "-"},
       "13000001234\r\n1400000\n\n福建😀\n\xff\n13000021234",
       {R"j({"input": "13000001234", "kind": "result", "text": "手机：13000001234\r\n)j"
        R"j(地名：福建厦门\r\n类型：移动全球通\r\n\r\n1：福建厦门 邮编：361000 区号：0592\r\n)j"
        R"j(2：福建 邮编：350000 区号：0591\r\n", "caption": null})j",
        R"j({"input": "1400000", "kind": "notice", "text": "请输入合理的手机号码，)j"
        R"j(支持13、15开头的手机号码！", "caption": "输入错误"})j",
        R"j({"input": "", "kind": "notice", "text": "请输入要查询的数据！", "caption": "先输入"})j",
        R"j({"input": "福建😀", "kind": "error", "text": "the input line holds the character )j"
        R"j(\"😀\" (U+1F600) that GBK cannot write", "caption": null})j",
        R"j({"input": null, "kind": "error", "text": "the input line is not valid UTF-8 )j"
        R"j((byte 0xFF at offset 0)", "caption": null})j",
        R"j({"input": "13000021234", "kind": "result", "text": "手机：13000021234\r\n)j"
        R"j(地名：未知\r\n类型：未知\r\n\r\n找不到符合的数据！", "caption": null})j"}},
      {"GBK lines, still UTF-8 JSON",
       {"--raw", "query", "place", "-"},
       "\xb8\xa3\xbd\xa8 \xcf\xc3\xc3\xc5\r\n\xff\n",  // 福建 厦门
       {R"j({"input": "福建 厦门", "kind": "result", "text": "1：福建厦门 邮编：361000 )j"
        R"j(区号：0592\r\n2：福建 邮编：350000 区号：0591\r\n", "caption": null})j",
        R"j({"input": null, "kind": "error", "text": "the input line is not valid GBK )j"
        R"j((byte 0xFF at offset 0)", "caption": null})j"}},
      {"no input, no answers", {"query", "postcode", "-"}, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args{"--dir", dir_.path()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Exit run = RunProgram(kCli, args, c.input);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    std::string expected;
    for (const std::string& line : c.lines) expected += line + "\n";
    EXPECT_EQ(test::EarlierKeys(run.out), expected);
  }
}

// One TEXT with --format is answered as a batch answers that one line,
// header and all, in every format and mode.
TEST_F(CliProcessTest, OneQueryInABatchsFormatIsTheBatchsAnswer) {
  struct Case {
    std::string mode;
    std::string text;
  };
  const Case cases[] = {
      {"mobile", "13000001234"}, {"mobile", "+86 130-0000-1234"}, {"mobile", "1400000"},
      {"mobile", "13000021234"}, {"place", "福建 厦门"},          {"areacode", "0591"},
  };
  for (const std::string format : {"json", "csv", "text"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(format + " " + c.mode + " " + c.text);
      const Exit one =
          RunProgram(kCli, {"--dir", dir_.path(), "query", c.mode, "--format", format, c.text});
      const Exit batch = RunProgram(
          kCli, {"--dir", dir_.path(), "query", c.mode, "--format", format, "-"}, c.text + "\n");
      EXPECT_EQ(one.status, 0);
      // The text of one answer alone ends its lines as a single query does.
      EXPECT_EQ(one.out, format == "text" ? test::ShownLines(batch.out) : batch.out);
      EXPECT_EQ(one.err, batch.err);
    }
  }
}

TEST_F(CliProcessTest, NoUsableDatabaseIsSaidAloud) {
  const std::string missing = "软件目录下缺少“address.dat”这个数据库，无法正常运行！\n";

  test::TempDir empty;
  for (const std::string mode : {"mobile", "postcode"}) {
    SCOPED_TRACE(mode);
    const Exit run = RunProgram(kCli, {"--dir", empty.path(), "query", mode, "13000001234"});
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.out, "");
    // The window's words, then where and what to do, in the command line's.
    EXPECT_EQ(run.err, missing + "guishudi-cli: there is no address.dat in " + empty.path() +
                           "; make it from the sources there with: guishudi-cli --dir " +
                           empty.path() + " convert\n");
  }
  {
    // A name that is there but cannot be a database gets a second line.
    SCOPED_TRACE("a directory");
    test::TempDir odd;
    ASSERT_TRUE(std::filesystem::create_directory(odd.File("address.dat")));
    const Exit run = RunProgram(kCli, {"--dir", odd.path(), "query", "postcode", "350000"});
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.err, missing + "guishudi-cli: " + odd.File("address.dat") +
                           " exists but cannot be opened: it is a directory\n");
  }
  {
    SCOPED_TRACE("batch");
    const Exit run = RunProgram(kCli, {"--dir", empty.path(), "query", "mobile", "-"}, "1\n");
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.out, "");
  }

  // A conversion holds the file alone while it writes: the database is
  // there, and is said to be in use.
  const DataFile held = DataFile::Open(dir_.File("address.dat"));
  ASSERT_TRUE(held.Usable());
  for (const std::string text : {"13000001234", "-"}) {
    SCOPED_TRACE(text);
    const Exit run = RunProgram(kCli, {"--dir", dir_.path(), "query", "mobile", text}, "1\n");
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "软件目录下的“address.dat”数据库正被另一个程序使用，暂时无法打开！\n"
              "guishudi-cli: " +
                  dir_.File("address.dat") +
                  " is held by a conversion or an import; wait for it to end, or close "
                  "the window that converts, and ask again\n");
  }
}

// Queries only read: any number of them share the database, a batch that
// holds it for its whole run included.
TEST_F(CliProcessTest, QueriesRunSideBySide) {
  const DataFile batch = DataFile::Open(dir_.File("address.dat"), DataFile::Lock::kShared);
  ASSERT_TRUE(batch.Usable());
  std::vector<test::Started> queries;
  for (int i = 0; i < 8; ++i) {
    queries.push_back(
        test::StartProgram(kCli, {"--dir", dir_.path(), "query", "mobile", "13000001234"}));
    ASSERT_TRUE(queries.back().ok());
  }
  for (const test::Started query : queries) EXPECT_EQ(test::WaitProgram(query), 0);
  const Exit run = RunProgram(kCli, {"--dir", dir_.path(), "query", "mobile", "13000001234"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, test::ShownLines(kXiamenAnswer));

  // A writer still holds it alone: not while a query reads it.
  EXPECT_FALSE(DataFile::Open(dir_.File("address.dat")).Usable());
}

// A window holds the database as every reader does, and its own lock: the
// command line answers beside it, but neither converts nor imports, with
// or without a database there.
TEST_F(CliProcessTest, AWindowSharesTheDatabaseWithQueriesAndKeepsWritersOut) {
  // Sources a conversion would take, and a phone.dat an import would.
  test::WriteFile(dir_.File("address.txt"),
                  "1*\r\n1300000*1*\xb8\xa3\xbd\xa8\xcf\xc3\xc3\xc5*\xce\xb4\xd6\xaa\r\n");
  test::WriteFile(dir_.File("全国邮编与区号.txt"),
                  "1*\r\n\xb8\xa3\xbd\xa8*\xcf\xc3\xc3\xc5*361000*0592\r\n");
  const std::string phone_dat = dir_.File("phone.dat");
  test::WriteFile(phone_dat,
                  test::BuildPhoneDat("2501", {"福建|厦门|361000|0592"}, {{1300000, 0, 1}}).bytes);
  const std::string database = dir_.File("address.dat");
  const std::string before = test::ReadFile(database);
  const std::string in_use_by_convert =
      "错误：数据转换失败：“address.dat”文件正被其他程序使用。原来的“address.dat”没有改动！\n"
      "guishudi-cli: " +
      dir_.File("address.dat") +
      " is open in the window guishudi or in another program reading it; close it, "
      "then run guishudi-cli --dir " +
      dir_.path() + " convert again\n";

  WindowLock window;
  ASSERT_TRUE(window.HoldAsWindow(dir_.path()).ok());
  std::optional<DataFile> window_database = DataFile::Open(database, DataFile::Lock::kShared);
  ASSERT_TRUE(window_database->Usable());
  for (const bool with_database : {true, false}) {
    SCOPED_TRACE(with_database ? "the window reads the database" : "the window has none");
    if (!with_database) window_database.reset();

    const Exit query = RunProgram(kCli, {"--dir", dir_.path(), "query", "mobile", "13000001234"});
    EXPECT_EQ(query.status, 0);
    EXPECT_EQ(query.out, test::ShownLines(kXiamenAnswer));
    const Exit batch = RunProgram(
        kCli, {"--dir", dir_.path(), "query", "mobile", "--format", "csv", "-"}, "13000001234\n");
    EXPECT_EQ(batch.status, 0);

    const Exit convert = RunProgram(kCli, {"--dir", dir_.path(), "convert"});
    EXPECT_EQ(convert.status, 1);
    EXPECT_EQ(convert.out, "");
    EXPECT_EQ(convert.err, in_use_by_convert);
    const Exit import = RunProgram(kCli, {"--dir", dir_.path(), "import", phone_dat});
    EXPECT_EQ(import.status, 1);
    EXPECT_NE(import.err.find("软件目录下的“address.dat”数据库正被另一个程序使用"),
              std::string::npos)
        << import.err;
    EXPECT_EQ(test::ReadFile(database), before);
  }

  // Closed, the window lets them write.
  window.Release();
  const Exit convert = RunProgram(kCli, {"--dir", dir_.path(), "convert"});
  EXPECT_EQ(convert.status, 0) << convert.err;
}

TEST_F(CliProcessTest, LooksBesideItselfWithoutDir) {
  namespace fs = std::filesystem;
  // guishudi-cli, or guishudi-cli.exe on Windows.
  const std::string copy = dir_.File(fs::path(kCli).filename().string());
  fs::copy_file(kCli, copy);
  const Exit run = RunProgram(copy, {"query", "mobile", "13000001234"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, test::ShownLines(kXiamenAnswer));
  EXPECT_EQ(run.err, "");
}

TEST(CliConvertTest, RebuildsTheDatabaseThenAnswersFromIt) {
  test::TempDir dir;
  {
    SCOPED_TRACE("no sources: the window's notice, nothing written");
    const Exit run = RunProgram(kCli, {"--dir", dir.path(), "convert"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "软件目录下没有“全国邮编与区号.txt”这个数据文件，无法转换！\n"
              "guishudi-cli: " +
                  dir.File("全国邮编与区号.txt") + " is missing: put the sources in " + dir.path() +
                  ", or name their directory with: guishudi-cli --dir DIR convert\n");
    EXPECT_FALSE(std::filesystem::exists(dir.File("address.dat")));
  }

  // 1300000 福建厦门 移动全球通, 1300001 unknown; 福建 厦门 361000 0592.
  test::WriteFile(dir.File("address.txt"),
                  "2*\r\n1300000*1*\xb8\xa3\xbd\xa8\xcf\xc3\xc3\xc5*"
                  "\xd2\xc6\xb6\xaf\xc8\xab\xc7\xf2\xcd\xa8\r\n"
                  "1300001*1*\xce\xb4\xd6\xaa*\xce\xb4\xd6\xaa\r\n");
  test::WriteFile(dir.File("全国邮编与区号.txt"),
                  "1*\r\n\xb8\xa3\xbd\xa8*\xcf\xc3\xc3\xc5*361000*0592\r\n");
  {
    SCOPED_TRACE("both sources");
    const Exit run = RunProgram(kCli, {"--dir", dir.path(), "convert"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out,
              "完成：数据转换成功，已保存到软件目录下的“address.dat”文件里！\n"
              "guishudi-cli: saved as " +
                  dir.File("address.dat") + "\n");
    EXPECT_EQ(run.err, "");
  }
  const Exit run = RunProgram(kCli, {"--dir", dir.path(), "query", "mobile", "1300000"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, test::ShownLines("手机：1300000\r\n地名：福建厦门\r\n类型：移动全球通\r\n\r\n"
                                      "1：福建厦门 邮编：361000 区号：0592\r\n"));
}

#ifndef _WIN32  // POSIX permission bits
// A directory the user may not write, as a system install's program
// directory is: said at once with what works instead, nothing touched.
TEST(CliConvertTest, ADirectoryItMayNotWriteIsSaidPlainly) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write anywhere";
  test::TempDir dir;
  test::WriteFile(dir.File("address.txt"), "1*\r\n1300000*1*\xce\xb4\xd6\xaa*\xce\xb4\xd6\xaa\r\n");
  test::WriteFile(dir.File("全国邮编与区号.txt"),
                  "1*\r\n\xb8\xa3\xbd\xa8*\xcf\xc3\xc3\xc5*361000*0592\r\n");
  std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  const Exit run = RunProgram(kCli, {"--dir", dir.path(), "convert"});
  std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "guishudi-cli: cannot convert in " + dir.path() +
                         ": this directory may not be written (a system install's belongs to "
                         "root). Convert in a directory of yours instead: 'guishudi-cli export "
                         "sources DIR' writes the sources there, then 'guishudi-cli --dir DIR "
                         "convert'; or run this with the rights " +
                         dir.path() + " needs.\n");
  EXPECT_FALSE(std::filesystem::exists(dir.File("address.dat")));
}
#endif

TEST(CliHelpTest, HelpGoesToStandardOutput) {
  const Exit run = RunProgram(kCli, {"--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out.substr(0, 20), "Usage: guishudi-cli ");
  EXPECT_NE(run.out.find("Exit status"), std::string::npos);
  // The convert line names the optional third source.
  const std::size_t convert = run.out.find("\n  convert rebuilds");
  ASSERT_NE(convert, std::string::npos);
  EXPECT_NE(run.out.find("address_ext.txt", convert), std::string::npos);
  EXPECT_EQ(run.err, "");
}

// Each command's --help is its own: its usage first, its options, none of
// another command's, and the options every command shares.
TEST(CliHelpTest, EachCommandHasItsOwnHelp) {
  struct Case {
    std::vector<std::string> args;
    std::string usage;               // the first line, after "Usage: "
    std::vector<std::string> has;    // options it must explain
    std::vector<std::string> lacks;  // another command's, which it must not
  };
  const Case cases[] = {
      {{"query", "--help"},
       "guishudi-cli [--dir DIR] [--raw] query MODE [--loose] [--format F] TEXT\n",
       {"--loose", "--format", "--column", "--skip-header", "--dir", "Exit status"},
       {"--report", "Import:"}},
      {{"convert", "-h"},
       "guishudi-cli [--dir DIR] [--raw] convert\n",
       {"address_ext.txt", "--dir"},
       {"--loose", "--report"}},
      {{"import", "x.dat", "--help"},
       "guishudi-cli [--dir DIR] import FILE [--force] [--report FILE]\n",
       {"--force", "--report FILE", "phone.dat"},
       {"--loose", "--format"}},
      {{"export", "--help"},
       "guishudi-cli [--dir DIR] export sources OUTDIR [--force]\n",
       {"--force", "phone.dat FILE"},
       {"--loose", "--report"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const Exit run = RunProgram(kCli, c.args);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out.substr(0, 7 + c.usage.size()), "Usage: " + c.usage);
    for (const std::string& word : c.has) {
      EXPECT_NE(run.out.find(word), std::string::npos) << word;
    }
    for (const std::string& word : c.lacks) {
      EXPECT_EQ(run.out.find(word), std::string::npos) << word;
    }
  }
}

// The GNU form: "program (package) version", then the copyright and the
// licence, which help2man and packagers read.
TEST(CliHelpTest, VersionNamesTheProgramAndItsLicence) {
  const Exit run = RunProgram(kCli, {"--version"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out.substr(0, run.out.find('\n') + 1),
            "guishudi-cli (guishudi) " GUISHUDI_VERSION "\n");
  EXPECT_NE(run.out.find("\nLicense: Apache License 2.0 <"), std::string::npos);
  EXPECT_NE(run.out.find("NO WARRANTY"), std::string::npos);
  EXPECT_EQ(run.err, "");
}

}  // namespace
}  // namespace guishudi::cli
