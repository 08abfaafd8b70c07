// The pieces the batch is made of, each on its own: number forms, CSV
// fields, JSON that stays valid, bounded line reading, and the fast GBK
// decoder against iconv.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/batch/answer_texts.h"
#include "cli/batch/csv.h"
#include "cli/batch/json.h"
#include "cli/batch/kept_renderings.h"
#include "cli/batch/progress.h"
#include "cli/batch/reader.h"
#include "cli/gbk_decoder.h"
#include "codec/encoding_rules.h"
#include "codec/gbk_codec.h"
#include "core/format/number_forms.h"
#include "tests/support/gbk_text.h"
#include "tests/support/test_database.h"

namespace guishudi::cli {
namespace {

using codec::Conversion;
using codec::GbkCodec;
using codec::IsValidUtf8;

TEST(NumberFormsTest, NumbersAsPeopleWriteThemReduceToTheirDigits) {
  using Kind = MobileNumberForm::Kind;
  struct Case {
    std::string_view name;
    std::string text;  // UTF-8
    Kind kind;
    std::string digits = "";
  };
  const Case cases[] = {
      {"plain", "13800138000", Kind::kNumber, "13800138000"},
      {"a prefix alone", "1380013", Kind::kNumber, "1380013"},
      {"hyphens", "138-0013-8000", Kind::kNumber, "13800138000"},
      {"spaces", "138 0013 8000", Kind::kNumber, "13800138000"},
      {"parentheses", "(138) 0013 8000", Kind::kNumber, "13800138000"},
      {"blanks and a tab around", " \t13800138000 ", Kind::kNumber, "13800138000"},
      {"+86", "+86 138-0013-8000", Kind::kNumber, "13800138000"},
      {"+86 in parentheses", "(+86) 13800138000", Kind::kNumber, "13800138000"},
      {"0086", "0086 13800138000", Kind::kNumber, "13800138000"},
      {"86", "8613800138000", Kind::kNumber, "13800138000"},
      {"full-width digits", "１３８００１３８０００", Kind::kNumber, "13800138000"},
      {"full-width plus, hyphen, space and parentheses", "＋８６（１３８）－００１３　８０００",
       Kind::kNumber, "13800138000"},
      {"86 before fewer digits stays", "861380013", Kind::kNumber, "861380013"},
      {"0086 before fewer digits stays", "00861380013", Kind::kNumber, "00861380013"},
      {"too short is still digits", "138", Kind::kNumber, "138"},
      // A number's signs, but no number.
      {"two numbers glued", "138 0013 8000 139 0013 9000", Kind::kNotNumber},
      {"twelve digits", "138001380001", Kind::kNotNumber},
      {"twelve digits in groups", "138-0013-8000-1", Kind::kNotNumber},
      {"a long run beside a name", "13800138000139 张三", Kind::kNotNumber},
      {"a minus sign", "-13800138000", Kind::kNotNumber},
      {"a full-width minus sign", "－13800138000", Kind::kNotNumber},
      {"a plus before a national number", "+13800138000", Kind::kNotNumber},
      {"+86 before a short number", "+86 1380013", Kind::kNotNumber},
      {"+ with another code", "+1 2025550123", Kind::kNotNumber},
      {"a plus after digits", "138+0013", Kind::kNotNumber},
      {"two pluses", "++8613800138000", Kind::kNotNumber},
      // Anything else is asked as it is.
      {"a letter", "1380013800O", Kind::kOther},
      {"a dot", "138.0013.8000", Kind::kOther},
      {"Chinese after the number", "1300001福建", Kind::kOther},
      {"empty", "", Kind::kOther},
      {"blanks only", "   ", Kind::kOther},
      {"separators only", "( - )", Kind::kOther},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MobileNumberForm utf8 = ReadMobileNumber(c.text, TextEncoding::kUtf8);
    EXPECT_EQ(utf8.kind, c.kind);
    EXPECT_EQ(utf8.digits, c.digits);
    // The same text in GBK, as --raw gives it.
    const MobileNumberForm gbk = ReadMobileNumber(test::Gbk(c.text), TextEncoding::kGbk);
    EXPECT_EQ(gbk.kind, c.kind);
    EXPECT_EQ(gbk.digits, c.digits);
  }
}

TEST(CsvTest, ReadsTheFieldAskedFor) {
  struct Case {
    std::string_view line;
    int column;
    std::string field;
  };
  const Case cases[] = {
      {"13800138000,张三,北京", 1, "13800138000"},
      {"13800138000,张三,北京", 3, "北京"},
      {"13800138000,张三,北京", 4, ""},
      {"a\t13800138000\tb", 2, "13800138000"},
      {"\"a, b\",13800138000", 2, "13800138000"},
      {"\"say \"\"hi\"\"\",x", 1, "say \"hi\""},
      {"\"138 0013 8000\"", 1, "138 0013 8000"},
      {"\"a, b\"\tc", 1, "\"a, b\""},  // a TSV line does not quote
      {",,x", 2, ""},
      {"", 1, ""},
      {"no separator", 1, "no separator"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.line) + " #" + std::to_string(c.column));
    std::string buffer;
    EXPECT_EQ(FieldOf(c.line, c.column, buffer), c.field);
  }
}

TEST(CsvTest, QuotesWhatWouldBreakARowAndGuardsFormulas) {
  struct Case {
    std::string_view field;
    std::string_view csv;
    std::string_view as_text;  // the same field coming from the input
  };
  const Case cases[] = {
      {"北京", "北京", "北京"},
      {"", "", ""},
      {"a,b", "\"a,b\"", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\"", "\"say \"\"hi\"\"\""},
      {"two\r\nlines", "\"two\r\nlines\"", "\"two\r\nlines\""},
      {"=1+1", "=1+1", "'=1+1"},
      {"+86 138-0013-8000", "+86 138-0013-8000", "'+86 138-0013-8000"},
      {"-5", "-5", "'-5"},
      {"@SUM(A1)", "@SUM(A1)", "'@SUM(A1)"},
      {"=1,2", "\"=1,2\"", "\"'=1,2\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    std::string out;
    AppendCsvField(out, c.field);
    EXPECT_EQ(out, c.csv);
    out.clear();
    AppendCsvTextField(out, c.field);
    EXPECT_EQ(out, c.as_text);
  }
}

TEST(JsonTest, EveryStringIsValidUtf8WhateverItHolds) {
  struct Case {
    std::string_view name;
    std::string text;
    std::string json;
  };
  const std::string replacement = "\xef\xbf\xbd";
  const Case cases[] = {
      {"valid text passes", "手机😀", "\"手机😀\""},
      {"a stray byte",
       "a\xff"
       "b",
       "\"a" + replacement + "b\""},
      {"a character cut short", "\xe6\x89", "\"" + replacement + replacement + "\""},
      {"an overlong slash", "\xc0\xaf", "\"" + replacement + replacement + "\""},
      {"a surrogate", "\xed\xa0\x80", "\"" + replacement + replacement + replacement + "\""},
      {"above U+10FFFF", "\xf4\x90\x80\x80",
       "\"" + replacement + replacement + replacement + replacement + "\""},
      {"GBK bytes", "\xb8\xa3\xbd\xa8",
       "\"" + replacement + replacement + replacement + replacement + "\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(JsonString(c.text), c.json);
    EXPECT_TRUE(IsValidUtf8(JsonString(c.text)));
    EXPECT_EQ(IsValidUtf8(c.text), c.json.find(replacement) == std::string::npos);
  }
}

// A pipe with the given bytes written into it and its writing end closed.
int PipeWith(const std::string& bytes) {
  std::array<int, 2> fds{};
  if (::pipe(fds.data()) != 0) return -1;
  // Written from a child so that input larger than the pipe cannot block.
  if (::fork() == 0) {
    ::close(fds[0]);
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(fds[1], bytes.data() + done, bytes.size() - done);
      if (n <= 0) ::_exit(1);
      done += static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  return fds[0];
}

// Lines as their lengths and first bytes, so that a failure with lines of
// 64 KiB stays readable.
std::string Summary(const std::vector<std::string>& lines) {
  std::string summary;
  for (const std::string& line : lines) {
    summary += std::to_string(line.size()) + "x'" + line.substr(0, 1) + "' ";
    if (line.find_first_not_of(line.substr(0, 1)) != std::string::npos) summary += "(mixed) ";
  }
  return summary;
}

std::vector<std::string> ReadLines(int fd, int* error = nullptr,
                                   TextEncoding encoding = TextEncoding::kUtf8,
                                   std::string* utf16 = nullptr) {
  LineReader reader(fd, encoding, nullptr);
  std::vector<std::string> lines;
  while (const auto line = reader.Next()) lines.emplace_back(*line);
  if (error != nullptr) *error = reader.error();
  if (utf16 != nullptr) *utf16 = reader.utf16();
  return lines;
}

// Input files as they really come: every line end, a byte-order mark,
// UTF-16, lines longer than the bound cut inside a character.
TEST(LineReaderTest, ReadsEveryLineWithinItsBound) {
  constexpr std::size_t kMax = LineReader::kMaxLineBytes;
  const std::string longest(kMax, 'a');
  const std::string almost(kMax - 1, 'a');
  struct Case {
    std::string_view name;
    std::string input;
    std::vector<std::string> lines;
    TextEncoding encoding = TextEncoding::kUtf8;
    std::string_view utf16 = "";
  };
  const Case cases[] = {
      {"LF and CR LF", "1\n2\r\n3\n", {"1", "2", "3"}},
      {"a lone CR, as old Mac programs end lines", "1\r2\r3\r", {"1", "2", "3"}},
      {"a lone CR inside a line", "a\rb\n", {"a", "b"}},
      {"LF then CR: two line ends", "1\n\r2", {"1", "", "2"}},
      {"CR CR LF: an empty line", "1\r\r\n2", {"1", "", "2"}},
      {"a last line without a line end", "1\n2", {"1", "2"}},
      {"empty lines count", "\n\n", {"", ""}},
      {"nothing", "", {}},
      {"a UTF-8 byte-order mark is not part of the line",
       "\xef\xbb\xbf"
       "1\r\n2\r\n",
       {"1", "2"}},
      {"a mark alone", "\xef\xbb\xbf", {}},
      {"a mark further in stays",
       "1\n\xef\xbb\xbf"
       "2",
       {"1",
        "\xef\xbb\xbf"
        "2"}},
      {"GBK keeps its bytes",
       "\xef\xbb\xbf"
       "1\n",
       {"\xef\xbb\xbf"
        "1"},
       TextEncoding::kGbk},
      {"UTF-16LE is not read",
       std::string("\xff\xfe"
                   "1\0"
                   "3\0\n\0",
                   8),
       {},
       TextEncoding::kUtf8,
       "UTF-16LE"},
      {"UTF-16BE is not read",
       std::string("\xfe\xff\0"
                   "1\0"
                   "3",
                   6),
       {},
       TextEncoding::kGbk,
       "UTF-16BE"},
      {"the longest line whole", longest + "\nx\n", {longest, "x"}},
      {"a longer line cut, its rest skipped",
       longest + std::string(3 * kMax + 5, 'b') + "\nx\n",
       {longest, "x"}},
      {"a longer line ended by a lone CR", longest + "bb\rx\r", {longest, "x"}},
      {"a cut inside a UTF-8 character leaves it out", almost + "中文\nx\n", {almost, "x"}},
      {"a cut inside a GBK character leaves it out",
       almost + "\xd6\xd0\nx\n",
       {almost, "x"},
       TextEncoding::kGbk},
      {"a longer last line without a line end", "y\n" + longest + "bbb", {"y", longest}},
      {"a line that ends where the buffer does",
       std::string(4 * kMax - 1, 'c') + "\nz",
       {std::string(kMax, 'c'), "z"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int fd = PipeWith(c.input);
    std::string utf16;
    const std::vector<std::string> lines = ReadLines(fd, nullptr, c.encoding, &utf16);
    ::close(fd);
    ::wait(nullptr);  // the writer
    EXPECT_EQ(Summary(lines), Summary(c.lines));
    EXPECT_TRUE(lines == c.lines);
    EXPECT_EQ(utf16, c.utf16);
  }
}

// A line ended by a CR is answered at once, before the next byte comes to
// say whether an LF belongs to it.
TEST(LineReaderTest, AnswersALineEndedByCrWithoutWaiting) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ASSERT_EQ(::write(fds[1], "1\r", 2), 2);
  LineReader reader(fds[0], TextEncoding::kUtf8, nullptr);
  EXPECT_EQ(reader.Next(), "1");
  ASSERT_EQ(::write(fds[1], "\n2\r", 3), 3);
  EXPECT_EQ(reader.Next(), "2");
  ::close(fds[1]);
  EXPECT_EQ(reader.Next(), std::nullopt);
  EXPECT_EQ(reader.consumed(), 5u);
  ::close(fds[0]);
}

TEST(LineReaderTest, SaysWhenInputCannotBeRead) {
  const test::TempDir dir;
  const int directory = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(directory, 0);
  int error = 0;
  EXPECT_TRUE(ReadLines(directory, &error).empty());
  EXPECT_EQ(error, EISDIR);
  ::close(directory);

  const int write_only = ::open("/dev/null", O_WRONLY);
  EXPECT_TRUE(ReadLines(write_only, &error).empty());
  EXPECT_EQ(error, EBADF);
  ::close(write_only);
}

TEST(LineReaderTest, ReadsInBoundedPiecesWhateverTheInput) {
  // A hundred megabytes of zero bytes and no line end (as /dev/zero gives
  // them) make one line, cut, read without holding more than a buffer.
  const test::TempDir dir;
  const std::string path = dir.File("zeros");
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, std::int64_t{100} << 20), 0);
  int calls = 0;
  LineReader reader(fd, TextEncoding::kUtf8, [&] { ++calls; });
  const auto line = reader.Next();
  ASSERT_TRUE(line.has_value());
  EXPECT_TRUE(*line == std::string(LineReader::kMaxLineBytes, '\0'));
  EXPECT_FALSE(reader.Next().has_value());
  EXPECT_EQ(reader.error(), 0);
  EXPECT_EQ(reader.consumed(), std::uint64_t{100} << 20);
  EXPECT_GT(calls, 100) << "read in pieces, each announced";
  ::close(fd);
}

// The progress line is for someone watching a long file being answered,
// and for no one else.
TEST(BatchProgressTest, OnlyALongFileWatchedOnATerminalGetsOne) {
  int terminal = -1;
  int watcher = -1;
  ASSERT_EQ(::openpty(&watcher, &terminal, nullptr, nullptr, nullptr), 0);
  const test::TempDir dir;
  const auto file = [&](std::string_view name, std::uint64_t lines, std::string_view last) {
    std::string text;
    for (std::uint64_t i = 0; i < lines; ++i) text += "13800138000\n";
    text += last;
    test::WriteFile(dir.File(name), text);
    return ::open(dir.File(name).c_str(), O_RDONLY);
  };
  const int limit = file("limit", BatchProgress::kMinLines, "");
  const int past = file("past", BatchProgress::kMinLines, "13800138000");
  const int skipped = file("skipped", BatchProgress::kMinLines + 1, "");
  std::array<int, 2> pipe{};
  ASSERT_EQ(::pipe(pipe.data()), 0);

  EXPECT_EQ(BatchProgress::ForInput(limit, terminal), nullptr) << "not more than the limit";
  EXPECT_NE(BatchProgress::ForInput(past, terminal), nullptr) << "a last line without its end";
  EXPECT_EQ(BatchProgress::ForInput(past, pipe[1]), nullptr) << "standard error not a terminal";
  EXPECT_EQ(BatchProgress::ForInput(pipe[0], terminal), nullptr) << "input not a regular file";
  ASSERT_EQ(::lseek(skipped, 24, SEEK_SET), 24);
  EXPECT_EQ(BatchProgress::ForInput(skipped, terminal), nullptr) << "counted from where it stands";

  // It draws on the terminal, for the input's bytes from where it stands.
  const auto start = std::chrono::steady_clock::time_point() + std::chrono::hours(1);
  auto now = start;
  ASSERT_EQ(::lseek(past, 0, SEEK_SET), 0);
  const std::unique_ptr<BatchProgress> progress =
      BatchProgress::ForInput(past, terminal, [&now] { return now; });
  ASSERT_NE(progress, nullptr);
  now += std::chrono::seconds(1);
  progress->Update(1024, 12 * 1024);
  progress->Finish();
  // Read until the clearing that ends it: a terminal may hand it in parts.
  std::string seen;
  while (!seen.ends_with("\r\x1b[K") || seen.size() <= 3) {
    char drawn[512];
    const ssize_t n = ::read(watcher, drawn, sizeof drawn);
    ASSERT_GT(n, 0) << seen;
    seen.append(drawn, static_cast<std::size_t>(n));
  }
  EXPECT_EQ(seen,
            "\r\x1b[Kguishudi-cli: 1024 of about 100001 lines answered, 1024 a second, 97 s left"
            "\r\x1b[K");

  for (const int fd : {limit, past, skipped, pipe[0], pipe[1], terminal, watcher}) ::close(fd);
}

// What it draws: lines done, the rate and the time left, no more often
// than kRedrawEvery by the clock it is given, then cleared.
TEST(BatchProgressTest, DrawsFromItsClockAFewTimesASecondThenClears) {
  using std::chrono::milliseconds;
  const auto start = std::chrono::steady_clock::time_point() + std::chrono::hours(1);
  auto now = start;
  std::array<int, 2> pipe{};
  ASSERT_EQ(::pipe(pipe.data()), 0);
  const auto drawn = [&pipe] {
    std::string text(512, '\0');
    const ssize_t n = ::read(pipe[0], text.data(), text.size());
    text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return text;
  };
  constexpr std::string_view kClear = "\r\x1b[K";
  {
    BatchProgress progress(pipe[1], 1200000, [&now] { return now; });
    progress.Finish();  // nothing drawn, nothing to clear

    struct Step {
      milliseconds at;
      std::uint64_t lines;
      std::string_view draws;  // empty: nothing
    };
    const std::string_view first =
        "\r\x1b[Kguishudi-cli: 2048 of about 100000 lines answered, 8192 a second, 12 s left";
    const Step steps[] = {
        {milliseconds(100), 1024, ""},     // too soon after the start
        {milliseconds(250), 2000, ""},     // the clock is read every 1024 lines only
        {milliseconds(250), 2048, first},  // 2048 lines of 12 bytes in a quarter second
        {milliseconds(449), 3072, ""},     // too soon after the last drawing
        {milliseconds(450), 4096,
         "\r\x1b[Kguishudi-cli: 4096 of about 100000 lines answered, 9102 a second, 11 s left"},
    };
    for (const Step& step : steps) {
      SCOPED_TRACE(step.lines);
      now = start + step.at;
      progress.Update(step.lines, step.lines * 12);
      if (step.draws.empty()) continue;
      EXPECT_EQ(drawn(), step.draws);
    }
    progress.Finish();
    EXPECT_EQ(drawn(), kClear);
  }
  ::close(pipe[1]);
  EXPECT_EQ(drawn(), "") << "nothing more drawn";
  ::close(pipe[0]);
}

TEST(GbkDecoderTest, AgreesWithIconvOnEveryCode) {
  const GbkCodec codec;
  GbkDecoder decoder(codec);
  for (int lead = 0; lead < 256; ++lead) {
    for (int trail = 0; trail < 256; ++trail) {
      const std::string text{'x', static_cast<char>(lead), static_cast<char>(trail), 'y'};
      const Conversion expected = codec.GbkToUtf8(text);
      const Conversion got = decoder.ToUtf8(text);
      ASSERT_EQ(got.ok(), expected.ok()) << lead << " " << trail;
      if (expected.ok()) {
        ASSERT_EQ(got.bytes, expected.bytes) << lead << " " << trail;
      } else {
        ASSERT_EQ(got.error->offset, expected.error->offset) << lead << " " << trail;
      }
    }
  }
}

// Places beyond the renderings' share are made afresh each time, never
// kept, and what is kept reads back as it was made.
TEST(KeptRenderingsTest, KeepWithinTheirShareAndReadBackWhatWasMade) {
  constexpr std::size_t kShare = std::size_t{1} << 20;
  KeptRenderings kept(kShare);
  const MobilePlace place;
  int made = 0;
  const auto bytes_of = [](std::uint32_t id) {
    return std::string(1000 + id % 7, static_cast<char>('a' + id % 26));
  };
  for (int round = 0; round < 2; ++round) {
    for (std::uint32_t id = 1; id <= 3000; ++id) {
      QueryAnswer answer;
      answer.place = SessionRef<MobilePlace>::Kept(place, id);
      const RenderingView view = kept.Of(answer, [&] {
        ++made;
        Rendering rendering;
        rendering.showable = id % 3 != 0;
        rendering.bytes = bytes_of(id);
        rendering.mark = id % 5;
        return rendering;
      });
      ASSERT_EQ(view.bytes, bytes_of(id)) << id;
      ASSERT_EQ(view.showable, id % 3 != 0) << id;
      ASSERT_EQ(view.mark, id % 5) << id;
      ASSERT_LE(kept.bytes(), kShare);
    }
  }
  // About a third of the places fit: those are made once, the rest twice.
  EXPECT_GT(kept.bytes(), kShare / 2);
  EXPECT_GT(made, 3000);
  EXPECT_LT(made, 6000);
}

}  // namespace
}  // namespace guishudi::cli
