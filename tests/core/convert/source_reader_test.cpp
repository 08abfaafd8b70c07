#include "core/convert/source_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "core/convert/source_lines.h"
#include "tests/support/file_plants.h"
#include "tests/support/gbk_text.h"
#include "tests/support/test_database.h"

namespace guishudi {
namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;
using test::Gbk;

using NumberedLines = std::vector<std::pair<std::size_t, std::string>>;

struct Lines {
  SourceReading reading;
  NumberedLines lines;
};

Lines ReadLines(std::string_view text) {
  Lines read;
  read.reading = ReadSourceText(text, [&](std::size_t number, std::string_view line) {
    read.lines.emplace_back(number, line);
    return true;
  });
  return read;
}

// Lines as the reader gives them: numbered, blank ones after the first
// left out.
NumberedLines Numbered(const std::vector<std::string_view>& lines) {
  NumberedLines numbered;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const bool blank = std::all_of(lines[i].begin(), lines[i].end(),
                                   [](char c) { return static_cast<unsigned char>(c) <= 32; });
    if (i == 0 || !blank) numbered.emplace_back(i + 1, lines[i]);
  }
  return numbered;
}

// The reader cuts lines exactly as the converter always has, read whole.
TEST(ReadSourceText, CutsLinesAsSplitLinesDoes) {
  const std::string_view texts[] = {
      "",           "a\r\nb", "a\r\nb\r\n", "a\r\nb\nc\rd", "a\n\rb",
      "a\r\r\nb",   "\n",     "\r\n\r\nx",  "a\nb\0c\nd"sv, "\0a\nb"sv,
      "a\tb\x1a\n", "a\r",    "\r",         "a\nb\0"sv,     "x\r\0\ny"sv,
  };
  for (const std::string_view text : texts) {
    SCOPED_TRACE(testing::PrintToString(std::string(text)));
    const Lines read = ReadLines(text);
    ASSERT_TRUE(read.reading.fault.ok());
    EXPECT_EQ(read.lines, Numbered(SplitLines(text)));
  }
}

TEST(ReadSourceText, LeavesOutBlankLinesButTheFirst) {
  const Lines read = ReadLines(" \r\n\r\n\t \n1300000*a\n\x01\n\nx");
  EXPECT_EQ(read.lines, (NumberedLines{{1, " "}, {4, "1300000*a"}, {7, "x"}}));
}

// Read in pieces, a CR ending one piece and an LF starting the next are
// still one line end.
TEST(ReadSourceText, ALineEndSplitAcrossPiecesIsOne) {
  constexpr std::size_t kPiece = std::size_t{64} << 10;
  std::string text;
  NumberedLines expected;
  while (text.size() + 100 <= kPiece - 1) {
    text += std::string(99, 'a') + "\n";
    expected.emplace_back(expected.size() + 1, std::string(99, 'a'));
  }
  const std::string last(kPiece - 1 - text.size(), 'b');
  text += last + "\r\nc";
  ASSERT_EQ(text[kPiece - 1], '\r');
  expected.emplace_back(expected.size() + 1, last);
  expected.emplace_back(expected.size() + 1, "c");

  const Lines read = ReadLines(text);
  ASSERT_TRUE(read.reading.fault.ok());
  EXPECT_EQ(read.lines, expected);

  // The same within a run of blank lines, which are only counted.
  std::string blank = "1*\n";
  std::size_t pairs = 0;
  for (; blank.size() < kPiece + 10; ++pairs) blank += "\r\n";
  ASSERT_EQ(blank[kPiece - 1], '\r');
  EXPECT_EQ(ReadLines(blank + "x").lines, (NumberedLines{{1, "1*"}, {pairs + 2, "x"}}));
}

// What a Linux editor saves and what a Windows one does give the same GBK.
TEST(ReadSourceText, UnicodeSourcesBecomeTheSameGbk) {
  const std::string utf8 = "3*号段*地名\r\n1300000*0591*福建福州·鼓楼*全球通\r\n\r\nabc*1\n";
  const std::string gbk = Gbk(utf8);
  struct Case {
    std::string_view name;
    std::string text;
  };
  const Case cases[] = {
      {"GBK", gbk},
      {"UTF-8", utf8},
      {"UTF-8 after a byte-order mark", "\xef\xbb\xbf" + utf8},
      {"UTF-8 that stops at a zero byte before a bad byte", utf8 + "\0\xff"s},
  };
  const Lines expected = ReadLines(gbk);
  ASSERT_EQ(expected.lines.size(), 3u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Lines read = ReadLines(c.text);
    ASSERT_TRUE(read.reading.fault.ok());
    EXPECT_EQ(read.lines, expected.lines);
  }
  // A byte-order mark alone makes a file UTF-8, ASCII or not.
  EXPECT_EQ(ReadLines("\xef\xbb\xbf"
                      "1*\r\n")
                .lines,
            (NumberedLines{{1, "1*"}}));
}

// GBK made only of characters whose two bytes read as a two-byte UTF-8
// character is valid UTF-8 too; Chinese in UTF-8 takes three bytes.
TEST(ReadSourceText, TextValidInBothEncodingsIsUtf8OnlyWithALongCharacter) {
  const std::string unknown = Gbk("未知");
  ASSERT_EQ(unknown, "\xce\xb4\xd6\xaa");
  struct Case {
    std::string_view name;
    std::string text;
    std::string line;  // GBK
  };
  const Case cases[] = {
      {"GBK 未知 alone stays GBK", "1300000*0*" + unknown + "*" + unknown,
       "1300000*0*" + unknown + "*" + unknown},
      {"with one Chinese character in UTF-8, it is UTF-8", "αβ*福", Gbk("αβ*福")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Lines read = ReadLines(c.text);
    ASSERT_TRUE(read.reading.fault.ok());
    EXPECT_EQ(read.lines, (NumberedLines{{1, c.line}}));
  }
}

TEST(ReadSourceText, TextThatIsNeitherGbkNorUtf8IsRefusedWithItsLine) {
  using Kind = SourceFault::Kind;
  struct Case {
    std::string_view name;
    std::string text;
    Kind kind;
    std::size_t line;
  };
  const Case cases[] = {
      {"a byte GBK never uses", "1*\r\nab\xff\r\n", Kind::kBadEncoding, 2},
      {"a lead byte without its trail", "1*\r\n\r\nab\xb0", Kind::kBadEncoding, 3},
      {"a GBK code with no character", "1*\r\n\xa1\x40\r\n", Kind::kBadEncoding, 2},
      {"UTF-8 after its mark, then a GBK character",
       "\xef\xbb\xbf"
       "1*\n" +
           Gbk("福州") + "\n",
       Kind::kBadEncoding, 2},
      {"a trail byte GBK never uses", "1*\n\xc0\x7f\n", Kind::kBadEncoding, 2},
      {"a UTF-8 character GBK lacks", "1*\n\n福州😀\n", Kind::kNotInGbk, 3},
      {"UTF-16, little end first, with its mark",
       "\xff\xfe"
       "1\0*\0"s,
       Kind::kUtf16, 1},
      {"UTF-16, big end first, with its mark",
       "\xfe\xff\0"
       "1\0*"s,
       Kind::kUtf16, 1},
      {"UTF-16 without a mark",
       "\0"
       "1\0*\0\r\0\n"s,
       Kind::kUtf16, 1},
      {"a line of 4097 bytes", "1*\n" + std::string(4097, ' ') + "\n", Kind::kLineTooLong, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Lines read = ReadLines(c.text);
    EXPECT_EQ(read.reading.fault.kind, c.kind);
    EXPECT_EQ(read.reading.fault.line, c.line);
    // Nothing from the faulty line on was given.
    EXPECT_TRUE(read.lines.empty() || read.lines.back().first < c.line);
  }
  EXPECT_TRUE(ReadLines("1*\n" + std::string(4096, ' ') + "\n").reading.fault.ok());
}

TEST(ReadSourceText, TellsWhereAZeroByteEndedTheText) {
  struct Case {
    std::string text;
    std::size_t zero_byte_line;
  };
  const Case cases[] = {
      {"a\nb\nc", 0},
      {"a\nb\0c"s, 2},
      {"a\n\0b"s, 2},
      {"\0"s, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    EXPECT_EQ(ReadLines(c.text).reading.zero_byte_line, c.zero_byte_line);
  }
}

// Files that must be refused without a byte read, and without waiting.
TEST(ReadSourceFile, RefusesWhatIsNoRegularFileOrTooLarge) {
  using Kind = SourceFault::Kind;
  test::TempDir dir;
  const std::string path = dir.File("source");
  struct Case {
    std::string_view name;
    std::function<void()> make;
    Kind kind;
  };
  const Case cases[] = {
      {"a named pipe", [&] { test::MakeNamedPipe(path); }, Kind::kUnreadable},
      {"a directory", [&] { test::MakeDirectory(path); }, Kind::kUnreadable},
      {"one byte above the limit",
       [&] {
         test::WriteFile(path, "1*\n");
         test::ResizeFile(path, kMaxSourceSize + 1);
       },
       Kind::kTooLarge},
      {"a hundred gigabytes",
       [&] {
         test::WriteFile(path, "1*\n");
         test::ResizeFile(path, std::int64_t{100} << 30);
       },
       Kind::kTooLarge},
      {"missing", [] {}, Kind::kUnreadable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.name == "a named pipe" && !test::kNamedPipesInTheFileSystem) {
      std::cout << "left out: a named pipe: Windows has none in the file system\n";
      continue;
    }
    c.make();
    int lines = 0;
    int reads = 0;
    const FileCallGate count_reads = [&](FileCall call) {
      return call != FileCall::kRead || ++reads > 0;
    };
    const SourceReading reading =
        ReadSourceFile(path, &count_reads, [&](std::size_t, std::string_view) {
          ++lines;
          return true;
        });
    EXPECT_EQ(reading.fault.kind, c.kind);
    EXPECT_EQ(lines, 0);
    EXPECT_EQ(reads, 0);
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
  }
}

TEST(ReadSourceFile, ReadsAFileAtTheLimit) {
  test::TempDir dir;
  const std::string path = dir.File("source");
  test::WriteFile(path, "1*\r\nline\r\n");
  // Zero bytes from here on: they end the text.
  test::ResizeFile(path, kMaxSourceSize);
  NumberedLines lines;
  const SourceReading reading =
      ReadSourceFile(path, nullptr, [&](std::size_t number, std::string_view line) {
        lines.emplace_back(number, line);
        return true;
      });
  EXPECT_TRUE(reading.fault.ok());
  EXPECT_EQ(reading.zero_byte_line, 3u);
  EXPECT_EQ(lines, (NumberedLines{{1, "1*"}, {2, "line"}}));
}

}  // namespace
}  // namespace guishudi
