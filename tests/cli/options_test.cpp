#include "cli/options.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace guishudi::cli {
namespace {

ParsedArguments Parse(std::vector<std::string_view> args) { return ParseArguments(args); }

Options Query(QueryMode mode, std::string text) {
  Options o;
  o.command = Command::kQuery;
  o.mode = mode;
  o.text = std::move(text);
  return o;
}

TEST(OptionsTest, GoodUsages) {
  struct Case {
    std::string_view name;
    std::vector<std::string_view> args;
    Options expected;
  };
  Options raw_place = Query(QueryMode::kPlaceName, "福建 厦门");
  raw_place.raw = true;
  raw_place.strict = false;
  Options with_dir = Query(QueryMode::kPostcode, "350000");
  with_dir.dir = "/srv/guishudi/";
  Options batch = Query(QueryMode::kMobile, "");
  batch.batch = true;
  Options csv_batch = batch;
  csv_batch.format = BatchFormat::kCsv;
  csv_batch.gbk_csv = true;
  csv_batch.column = 2;
  csv_batch.skip_header = true;
  Options json_one = Query(QueryMode::kMobile, "13800138000");
  json_one.formatted = true;
  Options csv_one = Query(QueryMode::kPostcode, "350000");
  csv_one.formatted = true;
  csv_one.format = BatchFormat::kCsv;
  csv_one.gbk_csv = true;
  Options convert;
  convert.command = Command::kConvert;
  Options version;
  version.command = Command::kVersion;
  Options query_help;
  query_help.help = HelpTopic::kQuery;
  Options export_help;
  export_help.help = HelpTopic::kExport;
  convert.dir = "data/";
  convert.raw = true;
  Options import_file;
  import_file.command = Command::kImport;
  import_file.path = "phone.dat";
  import_file.force = true;
  import_file.report = "report.txt";
  Options export_sources;
  export_sources.command = Command::kExportSources;
  export_sources.path = "out";
  Options export_phone_dat;
  export_phone_dat.command = Command::kExportPhoneDat;
  export_phone_dat.path = "p.dat";
  export_phone_dat.force = true;
  Options tsv_batch = batch;
  tsv_batch.format = BatchFormat::kTsv;
  Options table_csv;
  table_csv.command = Command::kExportTable;
  table_csv.path = "prefixes.txt";
  table_csv.format = BatchFormat::kCsv;
  Options table_tsv = table_csv;
  table_tsv.path = "out/PREFIXES.TSV";
  table_tsv.format = BatchFormat::kTsv;
  Options table_tab = table_tsv;
  table_tab.path = "prefixes.tab";
  Options table_xlsx = table_tsv;
  table_xlsx.path = "prefixes.xlsx";
  table_xlsx.format = BatchFormat::kXlsx;
  Options xlsx_batch = batch;
  xlsx_batch.format = BatchFormat::kXlsx;
  Options table_named_csv_as_tsv = table_tsv;
  table_named_csv_as_tsv.path = "prefixes.csv";
  table_named_csv_as_tsv.force = true;

  const Case cases[] = {
      {"mobile, strict by default",
       {"query", "mobile", "13800138000"},
       Query(QueryMode::kMobile, "13800138000")},
      {"every mode name", {"query", "areacode", "0592"}, Query(QueryMode::kAreaCode, "0592")},
      {"loose and raw", {"--raw", "query", "place", "--loose", "福建 厦门"}, raw_place},
      {"options may stand anywhere",
       {"query", "--loose", "place", "福建 厦门", "--raw"},
       raw_place},
      {"dir gets its slash", {"--dir", "/srv/guishudi", "query", "postcode", "350000"}, with_dir},
      {"dir keeps its slash", {"--dir=/srv/guishudi/", "query", "postcode", "350000"}, with_dir},
      {"-- lets TEXT begin with a minus",
       {"query", "areacode", "--", "-5"},
       Query(QueryMode::kAreaCode, "-5")},
      {"options before --",
       {"--dir", "/srv/guishudi", "query", "postcode", "--", "350000"},
       with_dir},
      {"after -- an option is text",
       {"query", "place", "--", "--raw"},
       Query(QueryMode::kPlaceName, "--raw")},
      {"empty TEXT is still a TEXT", {"query", "mobile", ""}, Query(QueryMode::kMobile, "")},
      {"- reads standard input", {"query", "mobile", "-"}, batch},
      {"the batch's own options",
       {"query", "mobile", "--format", "csv", "--encoding=gbk", "--column", "2", "--skip-header",
        "-"},
       csv_batch},
      {"one TEXT in a batch's format",
       {"query", "mobile", "13800138000", "--format", "json"},
       json_one},
      {"one TEXT in GBK CSV",
       {"query", "postcode", "--format=csv", "--encoding", "gbk", "350000"},
       csv_one},
      {"convert", {"--raw", "convert", "--dir", "data"}, convert},
      {"import", {"import", "phone.dat", "--force", "--report=report.txt"}, import_file},
      {"export sources", {"export", "sources", "out"}, export_sources},
      {"export phone.dat", {"--force", "export", "phone.dat", "p.dat"}, export_phone_dat},
      {"a batch in tsv", {"query", "mobile", "--format=tsv", "-"}, tsv_batch},
      {"export table: csv but for .tsv or .tab", {"export", "table", "prefixes.txt"}, table_csv},
      {"export table: .tsv in any case", {"export", "table", "out/PREFIXES.TSV"}, table_tsv},
      {"export table: .tab", {"export", "table", "prefixes.tab"}, table_tab},
      {"export table: .xlsx", {"export", "table", "prefixes.xlsx"}, table_xlsx},
      {"a batch in xlsx", {"query", "mobile", "--format", "xlsx", "-"}, xlsx_batch},
      {"export table: --format wins over the name",
       {"export", "table", "prefixes.csv", "--format", "tsv", "--force"},
       table_named_csv_as_tsv},
      {"help", {"--help"}, Options{}},
      {"help wins, and tells of the command", {"query", "mobile", "-h"}, query_help},
      {"a command's help", {"export", "sources", "--help"}, export_help},
      {"an unknown command's help is the whole", {"frobnicate", "--help"}, Options{}},
      {"version", {"--version"}, version},
      {"version beside a command", {"query", "mobile", "--version"}, version},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ParsedArguments parsed = Parse(c.args);
    ASSERT_TRUE(parsed.options.has_value()) << parsed.error;
    EXPECT_EQ(*parsed.options, c.expected);
  }
}

TEST(OptionsTest, BadUsagesSayWhy) {
  struct Case {
    std::vector<std::string_view> args;
    std::string_view reason;  // a part of the error
  };
  const Case cases[] = {
      {{}, "no command"},
      {{"find", "mobile", "1"}, "unknown command 'find'"},
      {{"query"}, "MODE and a TEXT"},
      {{"query", "phone", "1380013"}, "unknown MODE 'phone'"},
      {{"query", "mobile"}, "needs a TEXT"},
      {{"query", "place", "福建", "厦门"}, "one TEXT"},
      {{"query", "areacode", "-5"}, "unknown option '-5'"},
      {{"--verbose", "query", "mobile", "1"}, "unknown option '--verbose'"},
      {{"query", "mobile", "1", "--dir"}, "--dir needs a directory"},
      {{"--dir=", "convert"}, "--dir needs a directory"},
      {{"convert", "now"}, "no operands"},
      {{"--loose", "convert"}, "--loose belongs to query"},
      {{"query", "mobile", "--format", "xml", "-"}, "--format needs json, csv, tsv, xlsx or text"},
      {{"query", "mobile", "--column", "0", "-"}, "--column needs a field number from 1 to 100000"},
      {{"query", "mobile", "--column", "100001", "-"},
       "--column needs a field number from 1 to 100000"},
      {{"query", "mobile", "--column", "-"}, "--column needs a field number"},
      {{"query", "mobile", "--column", "2", "13800138000"}, "belong to a batch"},
      {{"query", "mobile", "--skip-header", "13800138000"}, "belong to a batch"},
      {{"query", "mobile", "--format", "csv", "138\n139"}, "TEXT holds a line break"},
      {{"query", "mobile", "--encoding", "gbk", "-"}, "--encoding belongs to --format csv"},
      {{"--format", "csv", "convert"}, "belong to a batch"},
      {{"import"}, "import takes one FILE"},
      {{"import", "a.dat", "b.dat"}, "import takes one FILE"},
      {{"import", "a.dat", "--report"}, "--report needs a file"},
      {{"export", "database", "out"},
       "export takes 'sources OUTDIR', 'phone.dat FILE' or 'table FILE'"},
      {{"export", "table", "t.csv", "--format", "json"},
       "export table writes --format csv, tsv or xlsx"},
      {{"export", "table", "t.csv", "--encoding", "gbk"}, "belong to a batch"},
      {{"export", "table", "t.csv", "--column", "2"}, "belong to a batch"},
      {{"export", "table", "t.csv", "--format=csv", "--skip-header"}, "belong to a batch"},
      {{"export", "sources", "out", "--format", "csv"}, "belong to a batch"},
      {{"export", "table"}, "'table FILE'"},
      {{"export", "sources", "out", "--report", "r"}, "--report belongs to import"},
      {{"--force", "convert"}, "belong to import and export"},
      {{"query", "mobile", "1", "--force"}, "belong to import and export"},
      {{"--loose", "import", "a.dat"}, "--loose belongs to query"},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (std::string_view a : c.args) joined.append(a).append(" ");
    SCOPED_TRACE(joined);
    const ParsedArguments parsed = Parse(c.args);
    EXPECT_FALSE(parsed.options.has_value());
    EXPECT_NE(parsed.error.find(c.reason), std::string::npos) << parsed.error;
  }
}

}  // namespace
}  // namespace guishudi::cli
