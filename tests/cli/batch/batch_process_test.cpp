// The batch as a user and a script meet it, run as a process: the formats,
// one answer for every line whatever it holds, the columns of a CSV input,
// streams that cannot be read or written, and memory that stays bounded
// whatever the input.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <malloc.h>  // malloc_trim
#endif

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/batch/reader.h"
#include "tests/support/file_plants.h"
#include "tests/support/gbk_text.h"
#include "tests/support/run_program.h"
#include "tests/support/run_redirected.h"
#include "tests/support/test_database.h"

namespace guishudi::cli {
namespace {

using test::Gbk;

const std::string kCli = GUISHUDI_CLI_PATH;
constexpr std::string_view kBom = "\xef\xbb\xbf";
constexpr std::string_view kCsvHeader =
    "input,number,place,province,city,card_type,postcodes,area_codes,notice\r\n";

// 1380013 北京市 中国移动 and 1300000 福建福州 全球通, nothing else known;
// 北京 and two regions of 福州.
std::string Database() {
  std::vector<test::Prefix> prefixes(80014);
  prefixes[0] = {Gbk("福建福州"), Gbk("全球通")};
  prefixes[80013] = {Gbk("北京市"), Gbk("中国移动")};
  return test::BuildDatabase(prefixes, {{Gbk("北京"), "", 100000, 10},
                                        {Gbk("福建"), Gbk("福州"), 350000, 591},
                                        {Gbk("福建"), Gbk("福州"), 350001, 591}});
}

// How often needle occurs in the file at path, read a piece at a time so
// that this process stays small.
int CountInFile(const std::string& path, std::string_view needle) {
  std::ifstream file(path, std::ios::binary);
  std::string window;
  std::vector<char> piece(std::size_t{1} << 20);
  int count = 0;
  while (file.read(piece.data(), static_cast<std::streamsize>(piece.size())) || file.gcount() > 0) {
    window.append(piece.data(), static_cast<std::size_t>(file.gcount()));
    for (std::size_t at = window.find(needle); at != std::string::npos;
         at = window.find(needle, at + 1)) {
      ++count;
    }
    // What could begin a match across the pieces is looked at again.
    window.erase(0, window.size() - std::min(window.size(), needle.size() - 1));
  }
  return count;
}

class BatchProcessTest : public ::testing::Test {
 protected:
  void SetUp() override { test::WriteFile(dir_.File("address.dat"), Database()); }

  test::Exit Batch(std::vector<std::string> args, std::string_view input) const {
    args.insert(args.begin(), {"--dir", dir_.path(), "query"});
    args.push_back("-");
    return test::RunProgram(kCli, args, input);
  }

  test::TempDir dir_;
};

TEST_F(BatchProcessTest, ANumberAsPeopleWriteItGivesACsvRow) {
  const test::Exit run = Batch({"mobile", "--format", "csv"}, "+86 138-0013-8000\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            std::string(kBom) + std::string(kCsvHeader) +
                "'+86 138-0013-8000,13800138000,北京市,北京,北京市,中国移动,100000,010,\r\n");

  const test::Exit gbk =
      Batch({"mobile", "--format", "csv", "--encoding", "gbk"}, "+86 138-0013-8000\n13000001234\n");
  EXPECT_EQ(gbk.status, 0);
  EXPECT_EQ(test::Utf8(gbk.out),
            std::string(kCsvHeader) +
                "'+86 138-0013-8000,13800138000,北京市,北京,北京市,中国移动,100000,010,\r\n"
                "13000001234,13000001234,福建福州,福建,福州,全球通,\"350000;350001\",0591,\r\n");
}

// Every line gets its answer, in order, whatever it holds: notices, errors
// and empty lines included, in every format.
TEST_F(BatchProcessTest, EveryLineGetsOneAnswerInOrder) {
  const std::vector<std::string> lines = {"13800138000",
                                          "",
                                          "130",
                                          "1400000",
                                          "  ",
                                          "\xff\xfe",
                                          "福建😀",
                                          "１３８ ００１３ ８０００",
                                          "\"13000001234\",x",
                                          "13000001234" + std::string(70000, '5'),
                                          "1300000"};
  std::string input;
  for (const std::string& line : lines) input += line + "\n";

  const test::Exit json = Batch({"mobile"}, input);
  EXPECT_EQ(json.status, 0);
  std::vector<std::string> kinds;
  for (std::size_t at = 0; at < json.out.size();) {
    const std::size_t end = json.out.find('\n', at);
    ASSERT_NE(end, std::string::npos);
    const std::string line = json.out.substr(at, end - at);
    const std::size_t kind = line.find("\"kind\": \"");
    ASSERT_NE(kind, std::string::npos) << line;
    kinds.push_back(line.substr(kind + 9, line.find('"', kind + 9) - kind - 9));
    at = end + 1;
  }
  EXPECT_EQ(kinds,
            (std::vector<std::string>{"result", "notice", "notice", "notice", "notice", "error",
                                      "error", "result", "result", "notice", "result"}));

  const test::Exit csv = Batch({"mobile", "--format", "csv"}, input);
  EXPECT_EQ(csv.status, 0);
  std::size_t rows = 0;
  for (std::size_t at = 0; (at = csv.out.find("\r\n", at)) != std::string::npos; at += 2) ++rows;
  EXPECT_EQ(rows, 1 + lines.size()) << "a header and a row a line";

  const test::Exit text = Batch({"mobile", "--format", "text"}, input);
  EXPECT_EQ(text.status, 0);
  std::size_t answers = 1;
  for (std::size_t at = 0; (at = text.out.find("\n\n", at)) != std::string::npos; at += 2) {
    ++answers;
  }
  EXPECT_EQ(answers, lines.size()) << "answers apart by an empty line";
}

// What each JSON answer is: the number looked up for a result, otherwise
// its kind and, for a notice, its text.
std::vector<std::string> Answers(std::string_view json) {
  std::vector<std::string> answers;
  for (std::size_t at = 0; at < json.size();) {
    std::size_t end = json.find('\n', at);
    if (end == std::string_view::npos) end = json.size();
    const std::string_view line = json.substr(at, end - at);
    at = end + 1;
    const auto value = [&](std::string_view key) {
      const std::size_t from = line.find("\"" + std::string(key) + "\": \"");
      if (from == std::string_view::npos) return std::string();
      const std::size_t begin = from + key.size() + 5;
      return std::string(line.substr(begin, line.find('"', begin) - begin));
    };
    const std::string kind = value("kind");
    answers.push_back(kind == "result"   ? value("number")
                      : kind == "notice" ? "notice: " + value("notice")
                                         : kind);
  }
  return answers;
}

// Input files as they really come: every line end, a byte-order mark,
// UTF-16, a line cut inside a character, numbers glued together.
TEST_F(BatchProcessTest, InputFilesAsTheyReallyCome) {
  // Field 2 is 福建 and blanks up to a 中 that the line's bound cuts in two.
  std::string long_line = "a,福建";
  long_line += std::string(LineReader::kMaxLineBytes - 1 - long_line.size(), ' ') + "中x";
  const std::string bad = "notice: 请输入合理的手机号码，支持13、15开头的手机号码！";
  struct Case {
    std::string_view name;
    std::vector<std::string> args;
    std::string input;
    std::vector<std::string> answers;
    int status = 0;
    std::string_view err = "";
  };
  const Case cases[] = {
      {"LF", {}, "13800138000\n1300000\n13000001234\n", {"13800138000", "1300000", "13000001234"}},
      {"CR LF",
       {},
       "13800138000\r\n1300000\r\n13000001234\r\n",
       {"13800138000", "1300000", "13000001234"}},
      {"CR alone",
       {},
       "13800138000\r1300000\r13000001234\r",
       {"13800138000", "1300000", "13000001234"}},
      {"CR alone, a header skipped",
       {"--skip-header"},
       "number\r13800138000\r1300000",
       {"13800138000", "1300000"}},
      {"a UTF-8 byte-order mark",
       {},
       "\xef\xbb\xbf"
       "13800138000\r\n1300000\r\n",
       {"13800138000", "1300000"}},
      {"a byte-order mark before a header",
       {"--skip-header", "--column", "2"},
       "\xef\xbb\xbf"
       "name,number\r\nx,13800138000\r\n",
       {"13800138000"}},
      {"UTF-16LE",
       {},
       std::string("\xff\xfe"
                   "1\0"
                   "3\0\n\0",
                   8),
       {},
       6,
       "guishudi-cli: standard input is UTF-16LE text (it begins with its byte-order mark); "
       "save it as UTF-8 and ask again\n"},
      {"UTF-16BE",
       {},
       std::string("\xfe\xff\0"
                   "1\0"
                   "3",
                   6),
       {},
       6,
       "guishudi-cli: standard input is UTF-16BE text (it begins with its byte-order mark); "
       "save it as UTF-8 and ask again\n"},
      {"a line cut inside a character",
       {"--column", "2"},
       long_line + "\nx,1300000\n",
       {"notice: 至少输入手机号码的前7位！", "1300000"}},
      {"numbers glued or signed",
       {},
       "138 0013 8000 139 0013 9000\n13800138000139\n+13800138000\n-13800138000\n",
       {bad, bad, bad, bad}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"mobile"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const test::Exit run = Batch(args, c.input);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(Answers(run.out), c.answers);
  }
}

TEST_F(BatchProcessTest, TheQueryCanBeAFieldOfEachLine) {
  struct Case {
    std::string_view name;
    std::vector<std::string> args;
    std::string input;
    std::string numbers;  // the "number" of each answer, in order
  };
  const Case cases[] = {
      {"the first field by itself",
       {"mobile"},
       "13800138000,王五\n13000001234\t赵六\n",
       "13800138000 13000001234 "},
      {"a field asked for, after a header",
       {"mobile", "--column", "2", "--skip-header"},
       "name,phone\n王五,+86 138 0013 8000\n\"赵, 六\",\"130-0000-1234\"\n",
       "13800138000 13000001234 "},
      {"a missing field is an empty query",
       {"mobile", "--column", "3"},
       "a,13800138000\n",
       "null "},
      {"a header alone answers nothing", {"mobile", "--skip-header"}, "phone\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const test::Exit run = Batch(c.args, c.input);
    EXPECT_EQ(run.status, 0);
    std::string numbers;
    for (std::size_t at = 0; (at = run.out.find("\"number\": ", at)) != std::string::npos;) {
      at += 10;
      const bool null = run.out.compare(at, 4, "null") == 0;
      numbers += null ? "null" : run.out.substr(at + 1, run.out.find('"', at + 1) - at - 1);
      numbers += " ";
    }
    EXPECT_EQ(numbers, c.numbers) << run.out;
  }
  // The place modes take a field only when asked to.
  const test::Exit place = Batch({"place", "--column", "2"}, "x,福建 福州\n");
  EXPECT_NE(place.out.find("\"text\": \"1：福建福州 邮编：350000 区号：0591\\r\\n"),
            std::string::npos)
      << place.out;
}

// A program that feeds one line at a time and waits gets each answer as
// soon as it is made, in every format.
TEST_F(BatchProcessTest, EachAnswerComesAsSoonAsItsLine) {
  for (const std::string format : {"json", "csv", "text"}) {
    SCOPED_TRACE(format);
    test::Conversation cli(kCli,
                           {"--dir", dir_.path(), "query", "mobile", "--format", format, "-"});
    ASSERT_TRUE(cli.started());
    for (const std::string_view number : {"13800138000\n", "1400000\n", "13000001234\n"}) {
      ASSERT_TRUE(cli.Send(number));
      // The answer must come while the line after it has not been sent.
      EXPECT_NE(cli.Receive(10000), "") << "no answer to " << number;
    }
    EXPECT_EQ(cli.Finish(), 0);
  }
}

// A write that fails, and an input that cannot be read, are errors with
// statuses of their own; a closed standard input is never the database.
TEST_F(BatchProcessTest, StreamsThatFailEndWithTheirOwnStatus) {
  const std::string numbers = dir_.File("numbers.txt");
  test::WriteFile(numbers, "13800138000\n");
  const std::string out = dir_.File("out.txt");
  using test::Stream;
  struct Case {
    std::string_view name;
    std::vector<std::string> args;  // after --dir DIR
    Stream in;
    Stream out;
    int status;
    std::string_view err;  // a part of what standard error says
  };
#ifdef _WIN32
  const std::string full;  // Windows has no device that is always full
#else
  const std::string full = "/dev/full";
#endif
  const Case cases[] = {
      {"a full disk, batch",
       {"query", "mobile", "-"},
       Stream::File(numbers),
       Stream::File(full),
       5,
       "cannot write the answers: No space left on device"},
      {"a full disk, one query",
       {"query", "mobile", "13800138000"},
       Stream::File(numbers),
       Stream::File(full),
       5,
       "cannot write to standard output"},
      {"a full disk, help",
       {"--help"},
       Stream::File(numbers),
       Stream::File(full),
       5,
       "cannot write"},
      {"a closed output, batch",
       {"query", "mobile", "-"},
       Stream::File(numbers),
       Stream::Closed(),
       5,
       "cannot write the answers"},
      {"a closed output, one query",
       {"query", "mobile", "13800138000"},
       Stream::File(numbers),
       Stream::Closed(),
       5,
       "cannot write"},
      {"a directory as input",
       {"query", "mobile", "-"},
       Stream::File(dir_.path()),
       Stream::File(out),
       6,
       "cannot read standard input: Is a directory"},
      {"a closed input",
       {"query", "mobile", "-"},
       Stream::Closed(),
       Stream::File(out),
       6,
       "cannot read standard input"},
      {"a closed input, one query needs none",
       {"query", "mobile", "13800138000"},
       Stream::Closed(),
       Stream::File(out),
       0,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.out.kind == Stream::Kind::kFile && c.out.path.empty()) {
      std::cout << "left out: " << c.name << ": Windows has no device that is always full\n";
      continue;
    }
    std::vector<std::string> args{"--dir", dir_.path()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const test::Measured run = test::RunRedirected(kCli, args, c.in, c.out);
    EXPECT_EQ(run.status, c.status) << run.err;
    if (c.err.empty()) {
      EXPECT_EQ(run.err, "");
    } else {
      EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    }
  }
}

// Peak memory, measured by the kernel, stays within the bound whatever the
// input: one endless line, or many questions each with a new answer, where
// twice the lines take no more.
TEST_F(BatchProcessTest, MemoryStaysBoundedWhateverTheInput) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer's own memory is not the program's";
#endif
  constexpr long kBoundKb = 64 * 1024;

  // 4000 places of 150 regions each: every answer keeps some 10 KB, more
  // than the bounds hold after 2000 of them.
  std::vector<test::Prefix> prefixes;
  for (int i = 0; i < 4000; ++i) {
    prefixes.push_back({Gbk("福建") + std::to_string(i), Gbk("全球通")});
  }
  std::vector<test::Region> regions;
  for (int i = 0; i < 150; ++i) regions.push_back({Gbk("福建"), "", 350000 + i, 591});
  test::WriteFile(dir_.File("address.dat"), test::BuildDatabase(prefixes, regions));

  const auto lines = [&](std::string_view name, int count, const auto& line) {
    std::string text;
    for (int i = 0; i < count; ++i) text += line(i) + "\n";
    test::WriteFile(dir_.File(name), text);
    return dir_.File(name);
  };
  const auto number = [](int i) { return std::to_string(1300000 + i) + "1234"; };
  const auto word = [](int i) { return "福建 " + std::to_string(i); };
  // A hundred megabytes of zero bytes without a line end, as /dev/zero
  // gives them, without taking the disk.
  const std::string zeros = dir_.File("zeros");
  test::WriteFile(zeros, "");
  test::ResizeFile(zeros, std::int64_t{100} << 20);

  const auto peak_kb = [&](std::string_view mode, const std::string& input) {
    const test::Measured run = test::RunRedirected(
        kCli, {"--dir", dir_.path(), "query", std::string(mode), "-"}, test::Stream::File(input),
        test::Stream::File(std::string(test::kNullDevice)));
    EXPECT_EQ(run.status, 0) << run.err;
#ifdef _WIN32
    if (run.peak_kb == 0) return 0L;  // not told: skipped below
#endif
    EXPECT_GT(run.peak_kb, 0) << "measured at all";
    EXPECT_LT(run.peak_kb, kBoundKb);
    return run.peak_kb;
  };
  {
    SCOPED_TRACE("one endless line");
    if (peak_kb("mobile", zeros) == 0) {
      GTEST_SKIP() << "this system does not tell an ended process's peak memory (wine reports "
                      "none; Windows does)";
    }
  }
  {
    SCOPED_TRACE("a new search each line");
    peak_kb("place", lines("words", 2000, word));
  }
  SCOPED_TRACE("a new place each line");
  const long half = peak_kb("mobile", lines("half", 2000, number));
  const long all = peak_kb("mobile", lines("all", 4000, number));
  EXPECT_LT(all - half, 2 * 1024) << "twice the places, about the same memory";
}

// The same on the widest database the converter accepts: 100000 regions
// all in one province, so that one answer lists every one of them. Such
// answers come one after another, in each format, and the batch holds one
// of them at a time.
TEST_F(BatchProcessTest, MemoryStaysBoundedWhenOneAnswerListsEveryRegion) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer's own memory is not the program's";
#endif
  constexpr long kBoundKb = 64 * 1024;
  {
    constexpr int kRegions = 100000;
    std::vector<test::Region> regions;
    regions.reserve(kRegions);
    for (int i = 0; i < kRegions; ++i) {
      regions.push_back({Gbk("内蒙古"), Gbk("锡林郭勒盟") + std::to_string(i), 100000 + i,
                         static_cast<std::int16_t>(470 + i % 100)});
    }
    test::WriteFile(dir_.File("address.dat"),
                    test::BuildDatabase({{Gbk("内蒙古"), Gbk("中国移动")}}, regions));
  }
#ifndef _WIN32
  // The program starts as a copy of this process, whose size its peak
  // would count: what the database took is given back first.
  ::malloc_trim(0);
#endif
  test::WriteFile(dir_.File("numbers"), "13000001234\n+86 130 0000 1234\n");
  test::WriteFile(dir_.File("places"), "内蒙古\n内蒙古\n");

  struct Case {
    std::string_view mode;
    std::string_view format;
    std::string_view input;
    std::string_view last_region;  // as the format writes it
  };
  const Case cases[] = {
      {"mobile", "json", "numbers", "\"锡林郭勒盟99999\", \"postcode\": \"199999\""},
      {"mobile", "csv", "numbers", ";199999\","},
      {"mobile", "text", "numbers", "100000：内蒙古锡林郭勒盟99999 邮编：199999"},
      {"place", "json", "places", "\"锡林郭勒盟99999\", \"postcode\": \"199999\""},
      {"place", "csv", "places", ";内蒙古锡林郭勒盟99999\","},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + std::string(c.format));
    const std::string out = dir_.File("answers");
    const test::Measured run =
        test::RunRedirected(kCli,
                            {"--dir", dir_.path(), "query", std::string(c.mode), "--loose",
                             "--format", std::string(c.format), "-"},
                            test::Stream::File(dir_.File(c.input)), test::Stream::File(out));
    EXPECT_EQ(run.status, 0) << run.err;
#ifdef _WIN32
    if (run.peak_kb == 0) {
      GTEST_SKIP() << "this system does not tell an ended process's peak memory (wine reports "
                      "none; Windows does)";
    }
#endif
    EXPECT_GT(run.peak_kb, 0) << "measured at all";
    EXPECT_LT(run.peak_kb, kBoundKb);
    // Both lines answered whole, every region listed.
    EXPECT_EQ(CountInFile(out, c.last_region), 2);
    RecordProperty(std::string(c.mode) + "_" + std::string(c.format) + "_peak_kb",
                   std::to_string(run.peak_kb));
  }
}

}  // namespace
}  // namespace guishudi::cli
