// guishudi-cli export table, run as a process: one row a prefix with the
// fields the batch's CSV gives a number of it, in CSV and in TSV, and a
// file of the user's never replaced without --force.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/gbk_text.h"
#include "tests/support/run_program.h"
#include "tests/support/test_database.h"

namespace guishudi {
namespace {

using test::Exit;
using test::Gbk;
using test::RunProgram;
using Row = std::vector<std::string>;

const std::string kCli = GUISHUDI_CLI_PATH;

// Places of every kind a row can hold: both known, either unknown, none
// (no row), two postcodes of one area code, a postcode and an area code
// with a leading zero, extension prefixes, one sharing a place of the base.
std::string FixtureDatabase() {
  return test::BuildExtendedDatabase({{Gbk("福建福州"), Gbk("全球通")},
                                      {std::nullopt, Gbk("联通")},
                                      {Gbk("北京"), std::nullopt},
                                      {},
                                      {Gbk("内蒙古呼和浩特"), Gbk("移动")}},
                                     {{Gbk("福建"), Gbk("福州"), 350000, 591},
                                      {Gbk("福建"), Gbk("福州"), 350001, 591},
                                      {Gbk("北京"), "", 100000, 10},
                                      {Gbk("内蒙古"), Gbk("呼和浩特"), 10000, 471}},
                                     {{1700000, {Gbk("北京"), Gbk("中国电信虚拟运营商")}},
                                      {1990000, {Gbk("福建福州"), Gbk("全球通")}}});
}

// The lines of text, each without its line end.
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

// One CSV row's fields, RFC 4180: a field in quotes may hold commas, and
// "" for a quote.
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
  return fields;
}

// One TSV row's fields, each escape read back.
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

// What the batch's CSV answers the first prefixes of every block with, as
// the table's rows: those with a place or a card type, the number's
// column for the prefix's. The fixture knows of no prefix past them.
std::vector<Row> BatchRowsOfEveryBlock(const std::string& dir) {
  std::string input;
  for (int block = 130; block < 200; ++block) {
    for (int prefix = block * 10000; prefix < block * 10000 + 8; ++prefix) {
      input += std::to_string(prefix) + "\n";
    }
  }
  const Exit batch =
      RunProgram(kCli, {"--dir", dir, "query", "mobile", "--format", "csv", "-"}, input);
  EXPECT_EQ(batch.status, 0) << batch.err;
  std::vector<Row> rows;
  const std::vector<std::string> lines = Lines(batch.out, "\r\n");
  for (std::size_t i = 1; i < lines.size(); ++i) {
    // input,number,place,province,city,card_type,postcodes,area_codes,notice
    const Row answer = CsvFields(lines[i]);
    if (answer.size() != 9 || !answer[8].empty() || (answer[2].empty() && answer[5].empty())) {
      continue;
    }
    rows.push_back(Row(answer.begin() + 1, answer.begin() + 8));
  }
  return rows;
}

TEST(ExportTableTest, EveryPrefixHasTheBatchsFields) {
  test::TempDir dir;
  test::WriteFile(dir.File("address.dat"), FixtureDatabase());
  const std::vector<Row> expected = BatchRowsOfEveryBlock(dir.path());
  ASSERT_EQ(expected.size(), 6U);  // 1300000, 01, 02, 04, 1700000, 1990000

  struct Case {
    std::string_view name;
    std::string file;
    std::string_view line_end;
    Row (*fields)(std::string_view);
  };
  const Case cases[] = {
      {"csv", "prefixes.csv", "\r\n", CsvFields},
      {"tsv", "prefixes.tsv", "\n", TsvFields},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File(c.file);
    const Exit run = RunProgram(kCli, {"--dir", dir.path(), "export", "table", path});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "wrote " + path + ": 6 prefixes\n");
    const std::string table = test::ReadFile(path);
    // UTF-8 with no byte-order mark, which a warehouse would take into the
    // first column's name.
    const std::string separator = c.line_end == "\n" ? "\t" : ",";
    std::string header;
    for (const char* name :
         {"prefix", "place", "province", "city", "card_type", "postcodes", "area_codes"}) {
      header += (header.empty() ? "" : separator) + name;
    }
    ASSERT_TRUE(table.starts_with(header + std::string(c.line_end))) << table.substr(0, 80);
    EXPECT_TRUE(table.ends_with(c.line_end));
    std::vector<Row> rows;
    for (const std::string& line : Lines(table, c.line_end)) rows.push_back(c.fields(line));
    rows.erase(rows.begin());
    EXPECT_EQ(rows, expected);
    // Leading zeros as written, the lists in one field.
    EXPECT_NE(
        table.find("1300004" + separator + "内蒙古呼和浩特" + separator + "内蒙古" + separator +
                   "呼和浩特" + separator + "移动" + separator + "010000" + separator + "0471"),
        std::string::npos);
    // A list is one field in CSV, quoted, so that a spreadsheet's ';' keeps
    // it whole.
    EXPECT_NE(table.find(separator + (c.line_end == "\n" ? "350000;350001" : "\"350000;350001\"") +
                         separator + "0591"),
              std::string::npos);
  }

  // Standard output takes the same bytes, with no report beside them.
  const Exit to_stdout = RunProgram(kCli, {"--dir", dir.path(), "export", "table", "-"});
  EXPECT_EQ(to_stdout.status, 0);
  EXPECT_EQ(to_stdout.out, test::ReadFile(dir.File("prefixes.csv")));
}

TEST(ExportTableTest, AFileThereIsReplacedOnlyWithForce) {
  test::TempDir dir;
  test::WriteFile(dir.File("address.dat"), FixtureDatabase());
  const std::string path = dir.File("prefixes.csv");
  test::WriteFile(path, "mine");
  std::filesystem::create_directory(dir.File("folder.csv"));

  struct Case {
    std::string_view name;
    std::string target;
    bool force;
    int status;
    std::string_view err;  // a part of it
  };
  const Case cases[] = {
      {"a file of the user's", path, false, 1, "is there; --force replaces it"},
      {"a directory, even with --force", dir.File("folder.csv"), true, 1,
       "is there and not a regular file"},
      {"with --force", path, true, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"--dir", dir.path(), "export", "table", c.target};
    if (c.force) args.push_back("--force");
    const Exit run = RunProgram(kCli, args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
  }
  EXPECT_TRUE(test::ReadFile(path).starts_with("prefix,place,"));
  // Written under a temporary name and renamed: nothing else is left.
  EXPECT_EQ(dir.Entries(), (std::set<std::string>{"address.dat", "folder.csv", "prefixes.csv"}));

  const Exit no_database =
      RunProgram(kCli, {"--dir", dir.File("folder.csv"), "export", "table", dir.File("t.csv")});
  EXPECT_EQ(no_database.status, 3);
  EXPECT_FALSE(std::filesystem::exists(dir.File("t.csv")));
}

}  // namespace
}  // namespace guishudi
