// --format tsv: the CSV's rows with tabs between the fields, no header, LF
// at each row's end, and a tab, a line break or a backslash in a field
// written as an escape, so that no field or row is ever split.
#include "cli/batch/tsv.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/support/gbk_text.h"
#include "tests/support/run_program.h"
#include "tests/support/test_database.h"

namespace guishudi::cli {
namespace {

using test::Gbk;
using Row = std::vector<std::string>;

const std::string kCli = GUISHUDI_CLI_PATH;

TEST(TsvFieldTest, EscapesWhatWouldSplitAFieldOrARow) {
  struct Case {
    std::string_view field;
    std::string_view written;
  };
  const Case cases[] = {
      {"", ""},
      {"福建福州", "福建福州"},
      {"13800138000\t张三", "13800138000\\t张三"},
      {"a\nb\r\nc", "a\\nb\\r\\nc"},
      {"C:\\data\\t", "C:\\\\data\\\\t"},
      {"\"quoted\",'x';=1", "\"quoted\",'x';=1"},  // nothing else is touched
      {"\t\t", "\\t\\t"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    std::string out = "x";
    AppendTsvField(out, c.field);
    EXPECT_EQ(out, "x" + std::string(c.written));
  }
}

// A CSV row's fields (RFC 4180), the input's formula guard taken off.
Row CsvFields(std::string_view line) {
  Row fields(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
      fields.back() += '"';
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  if (fields[0].size() > 1 && fields[0][0] == '\'' &&
      std::string_view("=+-@\t\r").find(fields[0][1]) != std::string_view::npos) {
    fields[0].erase(0, 1);
  }
  return fields;
}

Row TsvFields(std::string_view line) {
  Row fields(1);
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\t') {
      fields.emplace_back();
    } else if (line[i] == '\\' && i + 1 < line.size()) {
      const char c = line[++i];
      fields.back() += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
    } else {
      fields.back() += line[i];
    }
  }
  return fields;
}

std::vector<std::string> Lines(std::string_view text, std::string_view end) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t at = text.find(end);
    lines.emplace_back(text.substr(0, at));
    if (at == std::string_view::npos) break;
    text.remove_prefix(at + end.size());
  }
  return lines;
}

TEST(TsvBatchTest, EachRowHoldsTheCsvRowsFields) {
  test::TempDir dir;
  test::WriteFile(
      dir.File("address.dat"),
      test::BuildDatabase({{Gbk("福建福州"), Gbk("全球通")}, {std::nullopt, Gbk("联通")}},
                          {{Gbk("福建"), Gbk("福州"), 350000, 591},
                           {Gbk("福建"), Gbk("福州"), 350001, 591},
                           {Gbk("内蒙古"), Gbk("呼和浩特"), 10000, 471}}));
  struct Case {
    std::string_view mode;
    std::string input;
  };
  const Case cases[] = {
      {"mobile",
       "13000001234\n1300001\t张三\n+86 130-0000-1234\nC:\\x\\t\n\n1400000\n\xff\xfe\n"
       "\"13000001234\",x\n=1+1\n"},
      {"place", "福建\n内蒙古\t呼和浩特\n火星\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    const test::Exit csv = test::RunProgram(
        kCli, {"--dir", dir.path(), "query", std::string(c.mode), "--format", "csv", "-"}, c.input);
    const test::Exit tsv = test::RunProgram(
        kCli, {"--dir", dir.path(), "query", std::string(c.mode), "--format", "tsv", "-"}, c.input);
    ASSERT_EQ(csv.status, 0);
    ASSERT_EQ(tsv.status, 0);
    EXPECT_EQ(tsv.err, csv.err);
    // No byte-order mark and no header: every line a row.
    std::vector<std::string> csv_lines = Lines(std::string_view(csv.out).substr(3), "\r\n");
    csv_lines.erase(csv_lines.begin());
    ASSERT_TRUE(tsv.out.ends_with("\n"));
    EXPECT_EQ(tsv.out.find('\r'), std::string::npos);
    const std::vector<std::string> tsv_lines = Lines(tsv.out, "\n");
    ASSERT_EQ(tsv_lines.size(), csv_lines.size());
    for (std::size_t i = 0; i < tsv_lines.size(); ++i) {
      SCOPED_TRACE(tsv_lines[i]);
      const Row row = TsvFields(tsv_lines[i]);
      EXPECT_EQ(row.size(), 9U);
      EXPECT_EQ(row, CsvFields(csv_lines[i]));
    }
  }
  // The input's tab and backslash, as written.
  const test::Exit tsv = test::RunProgram(
      kCli, {"--dir", dir.path(), "query", "mobile", "--format", "tsv", "-"}, "1300001\t张三\\\n");
  EXPECT_EQ(tsv.out, "1300001\\t张三\\\\\t1300001\t\t\t\t联通\t\t\t\n");
}

}  // namespace
}  // namespace guishudi::cli
