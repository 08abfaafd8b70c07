// The batch mode keeps the region section and the answers it has found for
// its whole run; every line it writes must still be what a single query of
// the same number says, on a good database and on damaged ones.
#include "cli/batch/batch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/batch/json.h"
#include "tests/support/batch_json.h"
#include "tests/support/gbk_text.h"
#include "tests/support/json_object.h"
#include "tests/support/line_ends.h"
#include "tests/support/run_program.h"
#include "tests/support/six_regions.h"
#include "tests/support/test_database.h"

namespace guishudi::cli {
namespace {

using test::Gbk;

const std::string kCli = GUISHUDI_CLI_PATH;
constexpr std::string_view kColon = "：";

// Sixty prefixes over a few places, so that places come back again and
// again, with unknown ones, one without a province of the table, and one
// whose name is not GBK.
std::string Database() {
  const std::vector<test::Prefix> places = {
      {Gbk("福建省福州市"), Gbk("全球通")}, {Gbk("福建厦门"), Gbk("神州行")},
      {Gbk("北京"), std::nullopt},          {std::nullopt, Gbk("动感地带")},
      {Gbk("呼和浩特"), Gbk("全球通")},     {Gbk("台湾台北"), Gbk("全球通")},
      {Gbk("福建"), Gbk("如意通")},
  };
  std::vector<test::Prefix> prefixes;
  for (int i = 0; i < 60; ++i) prefixes.push_back(places[(i * 5) % places.size()]);
  prefixes[13] = {};
  prefixes[59] = {"\xff\xfe", {}};
  return test::BuildDatabase(prefixes, test::SixRegions());
}

// Every prefix twice, in two orders, with numbers past the file's count,
// out of range, too short, not numbers at all, and blank.
std::vector<std::string> Lines() {
  std::vector<std::string> lines;
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 62; ++i) {
      const int entry = round == 0 ? i : 61 - i;
      lines.push_back(std::to_string(1300000 + entry) + std::to_string(1000 + i));
    }
  }
  // Numbers alone shorter than a mobile number are answered from the
  // places kept as well, but not all in one piece.
  for (const std::string line : {"15000001234", "1400000", "130000", " 1300002 ", "abcdefg",
                                 "1300001福建", "", "  ", "12999991234", "1300003", "130000412"}) {
    lines.push_back(line);
  }
  return lines;
}

// The batch line a single query's process output stands for: its result
// as written (less the line end added to a text that had none), or its
// notice split back into caption and text.
std::string ExpectedLine(const std::string& input, const test::Exit& single) {
  const auto object = [&](std::string_view kind, std::string text,
                          std::optional<std::string> caption) {
    return test::JsonObject({{"input", input},
                             {"kind", std::string(kind)},
                             {"text", std::move(text)},
                             {"caption", std::move(caption)}});
  };
  if (single.status == 0) {
    return object("result", test::WindowTextOfOutput(single.out), std::nullopt);
  }
  if (single.status == 1 && single.err.ends_with('\n')) {
    // The notice's own line; a line of the command line's may follow it.
    const std::string line = single.err.substr(0, single.err.find('\n'));
    const std::size_t colon = line.find(kColon);
    if (colon == std::string::npos) return object("notice", line, std::nullopt);
    return object("notice", line.substr(colon + kColon.size()), line.substr(0, colon));
  }
  // Anything else (a result that is not GBK) is an error line; its text
  // names what went wrong, not the answer, so only the kind is compared.
  return object("error", "", std::nullopt);
}

void ExpectBatchAsSingleQueries(const std::string& image,
                                const std::vector<std::string>& lines = Lines()) {
  const test::TempDir dir;
  test::WriteFile(dir.File("address.dat"), image);
  std::string input;
  for (const std::string& line : lines) input += line + "\n";
  const test::Exit batch =
      test::RunProgram(kCli, {"--dir", dir.path(), "query", "mobile", "-"}, input);
  ASSERT_EQ(batch.status, 0) << batch.err;

  std::size_t at = 0;
  for (const std::string& line : lines) {
    SCOPED_TRACE("line \"" + line + "\"");
    const std::size_t end = batch.out.find('\n', at);
    ASSERT_NE(end, std::string::npos) << "no answer";
    const std::string answer = batch.out.substr(at, end - at);
    at = end + 1;
    const test::Exit single =
        test::RunProgram(kCli, {"--dir", dir.path(), "query", "mobile", "--", line});
    const std::string expected = ExpectedLine(line, single);
    if (expected.find(R"("kind": "error")") != std::string::npos) {
      EXPECT_NE(answer.find(R"("kind": "error")"), std::string::npos) << answer;
    } else {
      EXPECT_EQ(test::EarlierKeys(answer), expected + "\n");
    }
  }
  EXPECT_EQ(at, batch.out.size()) << "more answers than lines";
}

TEST(BatchTest, AnswersEveryNumberAsASingleQueryDoes) { ExpectBatchAsSingleQueries(Database()); }

// A number written as people write it is answered as a single query of its
// digits is.
TEST(BatchTest, NumbersAsPeopleWriteThemAnswerAsTheirDigits) {
  const test::TempDir dir;
  test::WriteFile(dir.File("address.dat"), Database());
  struct Case {
    std::string written;
    std::string digits;
  };
  const Case cases[] = {
      {"+86 130-0000-1234", "13000001234"},      {"0086 13000011234", "13000011234"},
      {"8613000021234", "13000021234"},          {"(130) 0003 1234", "13000031234"},
      {"１３００００４１２３４", "13000041234"}, {"＋８６１３００００５９８７６", "13000059876"},
      {"\"130-0006-1234\",x", "13000061234"},    {"13000071234\ty", "13000071234"},
  };
  std::string input;
  for (const Case& c : cases) input += c.written + "\n";
  const test::Exit batch =
      test::RunProgram(kCli, {"--dir", dir.path(), "query", "mobile", "-"}, input);
  ASSERT_EQ(batch.status, 0) << batch.err;
  std::size_t at = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    const std::size_t end = batch.out.find('\n', at);
    ASSERT_NE(end, std::string::npos) << "no answer";
    const std::string answer = batch.out.substr(at, end - at + 1);
    at = end + 1;
    const test::Exit single =
        test::RunProgram(kCli, {"--dir", dir.path(), "query", "mobile", "--", c.digits});
    std::string expected = ExpectedLine(c.written, single) + "\n";
    EXPECT_EQ(test::EarlierKeys(answer), expected);
    EXPECT_NE(answer.find("\"number\": \"" + c.digits + "\""), std::string::npos) << answer;
  }
}

// --format text writes each answer as a single query writes it: a result
// on standard output, a notice as its line; an empty line between them.
TEST(BatchTest, TextIsTheSingleQueriesText) {
  const test::TempDir dir;
  test::WriteFile(dir.File("address.dat"), Database());
  const std::vector<std::string> lines = Lines();
  std::string input;
  for (const std::string& line : lines) input += line + "\n";
  const test::Exit batch = test::RunProgram(
      kCli, {"--dir", dir.path(), "query", "mobile", "--format", "text", "-"}, input);
  ASSERT_EQ(batch.status, 0) << batch.err;

  std::string expected;
  for (const std::string& line : lines) {
    const test::Exit single =
        test::RunProgram(kCli, {"--dir", dir.path(), "query", "mobile", "--", line});
    if (!expected.empty()) expected += "\n";
    if (single.status != 0) {
      // The notice's own line: a line of the command line's may follow it.
      expected += single.err.substr(0, single.err.find('\n') + 1);
      continue;
    }
    // The batch keeps the window's CR LF inside an answer, so that the
    // empty LF line between answers stays the only one.
    const std::string text = test::WindowTextOfOutput(single.out);
    expected += text.ends_with('\n') ? text : text + "\n";
  }
  // The one answer that is not GBK says why in each its own words.
  const std::string unshowable = "guishudi-cli: the result";
  for (std::size_t at = 0; (at = expected.find(unshowable, at)) != std::string::npos;) {
    expected.replace(at, std::string_view("guishudi-cli: ").size(), "");
    const std::size_t end = expected.find('\n', at);
    expected.replace(end - std::string_view("; --raw shows it").size(),
                     std::string_view("; --raw shows it").size(), "");
  }
  EXPECT_EQ(batch.out, expected);
}

// The batch answers from the file read into memory: the extension of
// the 14x and 16x-19x blocks answers from there as from the file.
TEST(BatchTest, ExtensionPrefixesAnswerAsSingleQueriesDo) {
  const std::string database = test::BuildExtendedDatabase(
      {{Gbk("福建福州"), Gbk("全球通")}},
      {{Gbk("福建"), Gbk("福州"), 350000, 591}, {Gbk("北京"), "", 100000, 10}},
      {{1400000, {Gbk("北京"), Gbk("中国移动")}},
       {1860000, {Gbk("北京市"), Gbk("中国联通")}},
       {1999999, {std::nullopt, Gbk("中国电信")}}});
  std::vector<std::string> lines;
  for (const std::string number :
       {"14000001234", "18600001234", "18600011234", "19999991234", "13000001234", "12999991234",
        "20000001234", "18600001234", "1400000"}) {
    lines.push_back(number);
  }
  ExpectBatchAsSingleQueries(database, lines);
  SCOPED_TRACE("without the extension");
  ExpectBatchAsSingleQueries(Database(), lines);
}

TEST(BatchTest, DamagedDatabasesAnswerAsSingleQueriesDo) {
#ifdef _WIN32
  GTEST_SKIP() << "a process a number, three times over: minutes under wine; what a damaged "
                  "database answers is the core's, the same code as on Linux, where this runs";
#endif
  const std::string valid = Database();
  const auto region_offset = static_cast<std::size_t>(test::Peek32(valid, 4));
  const auto size = static_cast<std::int32_t>(valid.size());
  struct Case {
    std::string_view name;
    std::function<void(std::string&)> damage;
  };
  const Case cases[] = {
      {"region records cut short", [](std::string& d) { d.pop_back(); }},
      {"M beyond the records", [&](std::string& d) { test::Patch32(d, region_offset, 7); }},
      {"one text ending past the file",
       [&](std::string& d) { test::Patch32(d, 8 + 4 * 6, size + 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string image = valid;
    c.damage(image);
    ExpectBatchAsSingleQueries(image);
  }
}

// A database read in pieces that another program writes while the batch
// reads it: no answer from two files, a word on standard error, status 1.
// One held in memory is a copy that nothing changes.
TEST(BatchTest, StopsWhenTheDatabaseReadInPiecesIsWritten) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows refuses another program's write to a database this program holds, "
                  "so it cannot change under a batch (windows_files_test shows the refusal)";
#else
  struct Case {
    std::string_view name;
    std::size_t max_in_memory;
    int status;
    std::size_t answers;
    std::string_view err;
  };
  const Case cases[] = {
      {"read in pieces", 0, kExitNotice, 0,
       "guishudi-cli: address.dat was written by another program while the batch read it; the "
       "answers stop at line 1, which could not be answered from one file\n"},
      {"in memory", BatchBudget::kDatabase, kExitAnswer, 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const test::TempDir dir;
    const std::string path = dir.File("address.dat");
    test::WriteFile(path, Database());
    DataFile db = DataFile::Open(path, DataFile::Lock::kShared);
    ASSERT_TRUE(db.Usable());
    EXPECT_FALSE(db.ChangedSinceOpen());
    // Another program appends to it, as a copy over it would write it.
    test::WriteFile(path, Database() + "x");
    EXPECT_TRUE(db.ChangedSinceOpen());

    int input[2];
    ASSERT_EQ(::pipe(input), 0);
    const std::string lines = "1300000\n1300001\n";
    ASSERT_EQ(::write(input[1], lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
    ::close(input[1]);
    const std::string out_path = dir.File("answers");
    const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(out, 0);
    std::istringstream in_stream;
    std::ostringstream out_stream;
    std::ostringstream err_stream;
    Options options;
    options.command = Command::kQuery;
    options.batch = true;
    const Io io{in_stream, out_stream, err_stream, input[0], out, 2};
    EXPECT_EQ(RunBatch(options, db, io, c.max_in_memory), c.status);
    ::close(input[0]);
    ::close(out);
    const std::string answers = test::ReadFile(out_path);
    EXPECT_EQ(static_cast<std::size_t>(std::count(answers.begin(), answers.end(), '\n')),
              c.answers);
    EXPECT_EQ(err_stream.str(), c.err);
  }
#endif
}

// A long input, more lines than the batch answers before it looks up every
// prefix at once, is answered alike: from a file, whose length has every
// prefix looked up before the first line; from a pipe, after so many lines;
// and from a database read in pieces, never (each line is asked as it
// comes). Numbers alone, which are answered from the places kept, stand
// among lines that are not.
TEST(BatchTest, ALongInputIsAnsweredAlikeWhenEveryPrefixIsLookedUpFirst) {
#ifdef _WIN32
  GTEST_SKIP() << "the input is fed through a POSIX pipe by a second thread";
#else
  const test::TempDir dir;
  const std::string path = dir.File("address.dat");
  test::WriteFile(path, Database());
  std::string input;
  while (std::count(input.begin(), input.end(), '\n') <= 70000) {
    for (const std::string& line : Lines()) input += line + "\n";
  }
  const std::string input_path = dir.File("numbers.txt");
  test::WriteFile(input_path, input);

  enum class From { kFile, kPipe };
  const auto answers = [&](BatchFormat format, From from, std::size_t max_in_memory) {
    DataFile db = DataFile::Open(path, DataFile::Lock::kShared);
    EXPECT_TRUE(db.Usable());
    int in = -1;
    std::thread feeder;
    if (from == From::kFile) {
      in = ::open(input_path.c_str(), O_RDONLY);
    } else {
      int ends[2];
      EXPECT_EQ(::pipe(ends), 0);
      in = ends[0];
      feeder = std::thread([&input, write_end = ends[1]] {
        for (std::size_t at = 0; at < input.size();) {
          const ssize_t n = ::write(write_end, input.data() + at, input.size() - at);
          if (n <= 0) break;
          at += static_cast<std::size_t>(n);
        }
        ::close(write_end);
      });
    }
    const std::string out_path = dir.File("answers");
    const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::istringstream in_stream;
    std::ostringstream out_stream;
    std::ostringstream err_stream;
    Options options;
    options.command = Command::kQuery;
    options.batch = true;
    options.format = format;
    const Io io{in_stream, out_stream, err_stream, in, out, 2};
    EXPECT_EQ(RunBatch(options, db, io, max_in_memory), kExitAnswer) << err_stream.str();
    if (feeder.joinable()) feeder.join();
    ::close(in);
    ::close(out);
    return test::ReadFile(out_path);
  };
  for (const BatchFormat format : {BatchFormat::kJson, BatchFormat::kCsv, BatchFormat::kText}) {
    SCOPED_TRACE(static_cast<int>(format));
    const std::string asked = answers(format, From::kFile, 0);
    EXPECT_GT(asked.size(), input.size());
    EXPECT_TRUE(asked == answers(format, From::kFile, BatchBudget::kDatabase)) << "from a file";
    EXPECT_TRUE(asked == answers(format, From::kPipe, BatchBudget::kDatabase)) << "from a pipe";
  }
#endif
}

}  // namespace
}  // namespace guishudi::cli
