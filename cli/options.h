// The command line of guishudi-cli, parsed into a plain struct.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/query/query.h"

namespace guishudi::cli {

enum class Command {
  kHelp,
  kVersion,
  kQuery,
  kConvert,
  kImport,
  kExportSources,
  kExportPhoneDat,
  kExportTable,
};

// What --help is asked about: the whole program, or one command.
enum class HelpTopic { kAll, kQuery, kConvert, kImport, kExport };

// The highest field --column asks for: far beyond any real file, and low
// enough that counting up to it cannot overflow.
inline constexpr int kMaxColumn = 100000;

// How a batch writes its answers, and export table its rows (CSV, TSV or
// xlsx).
enum class BatchFormat { kJson, kCsv, kText, kTsv, kXlsx };

// The format export table writes FILE in when --format does not say: by
// its name's ending, .tsv or .tab for TSV, .xlsx for xlsx, CSV for any
// other.
[[nodiscard]] BatchFormat TableFormatOfPath(std::string_view path);

struct Options {
  Command command = Command::kHelp;
  HelpTopic help = HelpTopic::kAll;  // for kHelp: the command named beside --help
  std::optional<std::string> dir;    // nothing: the program's own directory
  bool raw = false;                  // TEXT and answers are GBK bytes, unconverted
  QueryMode mode = QueryMode::kMobile;
  bool strict = true;      // as the window's check box is at start
  bool batch = false;      // TEXT was "-": one query per line of input
  bool formatted = false;  // a single TEXT answered in --format, as a batch answers a line
  std::string text;
  // The batch's own options.
  BatchFormat format = BatchFormat::kJson;
  bool gbk_csv = false;      // --encoding gbk: CSV in GBK, not UTF-8 with a byte-order mark
  int column = 0;            // --column N: the query is field N of each line; 0 when not given
  bool skip_header = false;  // the first line of input is a header, not a query
  // import and export: the file read or written (OUTDIR for export sources),
  // whether sources of the user's that differ may be set aside, or files
  // there replaced, and where import writes its report as well.
  std::string path;
  bool force = false;
  std::optional<std::string> report;

  friend bool operator==(const Options&, const Options&) = default;
};

struct ParsedArguments {
  std::optional<Options> options;  // nothing when the usage is wrong
  std::string error;               // why, when it is wrong
};

// Parses the arguments after the program name. Options may stand anywhere
// before "--"; everything after "--" is an operand, so a TEXT may begin
// with '-'. A lone "-" as TEXT asks for batch mode.
[[nodiscard]] ParsedArguments ParseArguments(std::span<const std::string_view> args);

// The mode named on the command line, or nothing for an unknown name.
[[nodiscard]] std::optional<QueryMode> ModeFromName(std::string_view name);

}  // namespace guishudi::cli
