#include "core/convert/source_lines.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "tests/support/file_plants.h"
#include "tests/support/test_database.h"

namespace guishudi {
namespace {

using namespace std::string_view_literals;

TEST(SplitLines, FollowsTheLineRules) {
  struct Case {
    std::string_view name;
    std::string_view text;
    std::vector<std::string_view> lines;
  };
  const Case cases[] = {
      {"empty text has no line", "", {}},
      {"last line without an end counts", "a\r\nb", {"a", "b"}},
      {"a final line end adds no empty line", "a\r\nb\r\n", {"a", "b"}},
      {"CR LF, lone LF and lone CR each end a line", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      {"LF then CR ends two lines, the second empty", "a\n\rb", {"a", "", "b"}},
      {"CR CR LF: an empty line between", "a\r\r\nb", {"a", "", "b"}},
      {"a lone line end is one empty line", "\n", {""}},
      {"blank lines keep their place", "\r\n\r\nx", {"", "", "x"}},
      {"a zero byte ends the text", "a\nb\0c\nd"sv, {"a", "b"}},
      {"a leading zero byte leaves no line", "\0a\nb"sv, {}},
      {"other control bytes stay in the line", "a\tb\x1a\n", {"a\tb\x1a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SplitLines(c.text), c.lines);
  }
}

TEST(ReadWholeFile, GivesTheBytesOrNothing) {
  test::TempDir dir;
  const std::string bytes("a\0b\r\n\xce\xb4"sv);
  test::WriteFile(dir.File("file"), bytes);
  EXPECT_EQ(ReadWholeFile(dir.File("file")), bytes);

  test::WriteFile(dir.File("empty"), "");
  EXPECT_EQ(ReadWholeFile(dir.File("empty")), "");

  test::MakeDirectory(dir.File("directory"));
  EXPECT_EQ(ReadWholeFile(dir.File("directory")), std::nullopt);
  EXPECT_EQ(ReadWholeFile(dir.File("missing")), std::nullopt);
}

// A read that fails says why, with the system's errno or the one a test
// seam chose.
TEST(ReadWholeFile, SaysWhyAReadFailed) {
  test::TempDir dir;
  test::WriteFile(dir.File("file"), "bytes");
  test::MakeDirectory(dir.File("directory"));
  const FileCallGate refuse = [](FileCall) { return FileCallAnswer::Fail(EACCES); };
  struct Case {
    std::string_view name;
    std::string path;
    const FileCallGate* gate;
    int code;
  };
  const Case cases[] = {
      {"missing", dir.File("missing"), nullptr, ENOENT},
      {"a directory", dir.File("directory"), nullptr, EISDIR},
      {"refused by the seam", dir.File("file"), &refuse, EACCES},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FileError error;
    EXPECT_EQ(ReadWholeFile(c.path, c.gate, &error), std::nullopt);
    EXPECT_EQ(error, (FileError{FileError::Kind::kRead, c.code}));
  }
  FileError untouched;
  EXPECT_EQ(ReadWholeFile(dir.File("file"), nullptr, &untouched), "bytes");
  EXPECT_TRUE(untouched.ok());
}

}  // namespace
}  // namespace guishudi
