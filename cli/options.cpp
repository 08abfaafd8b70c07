#include "cli/options.h"

#include <vector>

#include "i18n/translate.h"

namespace guishudi::cli {
namespace {

ParsedArguments Wrong(std::string why) { return {std::nullopt, std::move(why)}; }

// The value of an option that takes one, given as "--name VALUE" or
// "--name=VALUE": nothing when arg is not that option; the value read
// (empty when missing) otherwise.
std::optional<std::string_view> OptionValue(std::span<const std::string_view> args, std::size_t& i,
                                            std::string_view name) {
  const std::string_view arg = args[i];
  if (arg == name) {
    if (i + 1 == args.size()) return std::string_view();
    return args[++i];
  }
  if (arg.starts_with(name) && arg.size() > name.size() && arg[name.size()] == '=') {
    return arg.substr(name.size() + 1);
  }
  return std::nullopt;
}

// Reads one of the batch's own options at args[i], if it is one: true when
// it was (error says what is wrong with its value, if anything).
bool TakeBatchOption(std::span<const std::string_view> args, std::size_t& i, Options& options,
                     std::string& error, bool& about_input) {
  about_input = false;
  if (args[i] == "--skip-header") {
    options.skip_header = true;
    about_input = true;
    return true;
  }
  if (const auto format = OptionValue(args, i, "--format")) {
    if (*format == "json") {
      options.format = BatchFormat::kJson;
    } else if (*format == "csv") {
      options.format = BatchFormat::kCsv;
    } else if (*format == "text") {
      options.format = BatchFormat::kText;
    } else if (*format == "tsv") {
      options.format = BatchFormat::kTsv;
    } else if (*format == "xlsx") {
      options.format = BatchFormat::kXlsx;
    } else {
      error = Tr("--format needs json, csv, tsv, xlsx or text");
    }
    return true;
  }
  if (const auto encoding = OptionValue(args, i, "--encoding")) {
    if (*encoding == "gbk" || *encoding == "GBK") {
      options.gbk_csv = true;
    } else if (*encoding == "utf-8" || *encoding == "UTF-8") {
      options.gbk_csv = false;
    } else {
      error = Tr("--encoding needs utf-8 or gbk");
    }
    return true;
  }
  if (const auto column = OptionValue(args, i, "--column")) {
    about_input = true;
    int n = 0;
    for (const char c : *column) {
      if (c < '0' || c > '9' || n > kMaxColumn) {
        n = 0;
        break;
      }
      n = n * 10 + (c - '0');
    }
    if (n < 1 || n > kMaxColumn) {
      error = Fill(Tr("--column needs a field number from 1 to {1}"), {std::to_string(kMaxColumn)});
    }
    options.column = n;
    return true;
  }
  return false;
}

}  // namespace

BatchFormat TableFormatOfPath(std::string_view path) {
  const std::size_t dot = path.find_last_of("./\\");
  std::string ending;
  if (dot != std::string_view::npos && path[dot] == '.') {
    for (const char c : path.substr(dot + 1)) {
      ending.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
  }
  if (ending == "tsv" || ending == "tab") return BatchFormat::kTsv;
  if (ending == "xlsx") return BatchFormat::kXlsx;
  return BatchFormat::kCsv;
}

std::optional<QueryMode> ModeFromName(std::string_view name) {
  if (name == "mobile") return QueryMode::kMobile;
  if (name == "place") return QueryMode::kPlaceName;
  if (name == "postcode") return QueryMode::kPostcode;
  if (name == "areacode") return QueryMode::kAreaCode;
  return std::nullopt;
}

namespace {

HelpTopic HelpTopicOf(std::string_view command) {
  if (command == "query") return HelpTopic::kQuery;
  if (command == "convert") return HelpTopic::kConvert;
  if (command == "import") return HelpTopic::kImport;
  if (command == "export") return HelpTopic::kExport;
  return HelpTopic::kAll;
}

// What the options said, and the operands in their order.
struct Scanned {
  Options options;
  bool help = false;
  bool version = false;
  bool loose = false;
  bool batch_options = false;  // any of the batch's own options
  bool format_given = false;   // --format among them
  bool input_options = false;  // those about the lines of input: --column, --skip-header
  std::vector<std::string_view> operands;
};

// Sorts the arguments into options and operands; an error text for an
// option that is wrong.
std::string ScanArguments(std::span<const std::string_view> args, Scanned& scanned) {
  Options& options = scanned.options;
  bool options_ended = false;
  bool about_input = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (options_ended || arg == "-" || !arg.starts_with('-')) {
      scanned.operands.push_back(arg);
    } else if (arg == "--") {
      options_ended = true;
    } else if (arg == "--help" || arg == "-h") {
      scanned.help = true;
    } else if (arg == "--version") {
      scanned.version = true;
    } else if (arg == "--raw") {
      options.raw = true;
    } else if (arg == "--loose") {
      scanned.loose = true;
    } else if (arg == "--force") {
      options.force = true;
    } else if (const auto report = OptionValue(args, i, "--report")) {
      if (report->empty()) return Tr("--report needs a file");
      options.report = std::string(*report);
    } else if (arg == "--dir" || arg.starts_with("--dir=")) {
      std::string_view dir;
      if (arg == "--dir") {
        if (i + 1 == args.size()) return Tr("--dir needs a directory");
        dir = args[++i];
      } else {
        dir = arg.substr(6);
      }
      if (dir.empty()) return Tr("--dir needs a directory");
      options.dir = std::string(dir);
      if (!options.dir->ends_with('/')) options.dir->push_back('/');
    } else if (std::string error; TakeBatchOption(args, i, options, error, about_input)) {
      if (!error.empty()) return error;
      scanned.format_given |= arg.starts_with("--format");
      scanned.batch_options = true;
      scanned.input_options |= about_input;
    } else {
      return Fill(Tr("unknown option '{1}' (put -- before a TEXT that begins with '-')"), {arg});
    }
  }
  return {};
}

// The query command's operands after "query": MODE and TEXT.
ParsedArguments ParseQuery(Scanned scanned) {
  const std::vector<std::string_view>& operands = scanned.operands;
  if (operands.size() < 2) return Wrong(Tr("query needs a MODE and a TEXT"));
  const auto mode = ModeFromName(operands[1]);
  if (!mode) {
    return Wrong(
        Fill(Tr("unknown MODE '{1}' (mobile, place, postcode or areacode)"), {operands[1]}));
  }
  if (operands.size() < 3) return Wrong(Tr("query needs a TEXT, or - to read lines from input"));
  if (operands.size() > 3) return Wrong(Tr("query takes one TEXT (quote a TEXT with spaces)"));

  Options& options = scanned.options;
  options.command = Command::kQuery;
  options.mode = *mode;
  options.strict = !scanned.loose;
  options.batch = operands[2] == "-";
  if (!options.batch) options.text = std::string(operands[2]);
  if (scanned.input_options && !options.batch) {
    return Wrong(Tr("--column and --skip-header belong to a batch (TEXT -)"));
  }
  // A single query in a batch's format is the batch's answer to one line.
  options.formatted = scanned.batch_options && !options.batch;
  if (options.formatted && options.text.find_first_of("\r\n") != std::string::npos) {
    return Wrong(Tr("TEXT holds a line break: give one line, or - to answer each line of input"));
  }
  if (options.gbk_csv && options.format != BatchFormat::kCsv) {
    return Wrong(Tr("--encoding belongs to --format csv"));
  }
  return {options, {}};
}

// export table FILE: its one option of the batch's is --format, csv, tsv
// or xlsx, else FILE's name says.
ParsedArguments ParseTableFormat(const Scanned& scanned, Options options) {
  // The table is UTF-8, and asks nothing of an input.
  if (options.gbk_csv || options.column != 0 || options.skip_header) {
    return Wrong(Tr("--encoding, --column and --skip-header belong to a batch"));
  }
  if (!scanned.format_given) {
    options.format = TableFormatOfPath(options.path);
  } else if (options.format == BatchFormat::kJson || options.format == BatchFormat::kText) {
    return Wrong(Tr("export table writes --format csv, tsv or xlsx"));
  }
  return {options, {}};
}

// import FILE, export sources OUTDIR, export phone.dat FILE, export table
// FILE.
ParsedArguments ParseExchange(Scanned scanned) {
  const std::vector<std::string_view>& operands = scanned.operands;
  Options& options = scanned.options;
  const bool table = operands[0] == "export" && operands.size() == 3 && operands[1] == "table";
  if (scanned.batch_options && !table) {
    return Wrong(Tr("--format, --encoding, --column and --skip-header belong to a batch"));
  }
  if (operands[0] == "import") {
    if (operands.size() != 2) return Wrong(Tr("import takes one FILE"));
    options.command = Command::kImport;
    options.path = std::string(operands[1]);
  } else {
    if (operands.size() != 3 ||
        (operands[1] != "sources" && operands[1] != "phone.dat" && operands[1] != "table")) {
      return Wrong(Tr("export takes 'sources OUTDIR', 'phone.dat FILE' or 'table FILE'"));
    }
    if (options.report) return Wrong(Tr("--report belongs to import"));
    options.command = operands[1] == "sources"     ? Command::kExportSources
                      : operands[1] == "phone.dat" ? Command::kExportPhoneDat
                                                   : Command::kExportTable;
    options.path = std::string(operands[2]);
  }
  if (table && !options.path.empty()) return ParseTableFormat(scanned, options);
  if (options.path.empty()) return Wrong(Fill(Tr("{1} needs a file name"), {operands[0]}));
  return {options, {}};
}

}  // namespace

ParsedArguments ParseArguments(std::span<const std::string_view> args) {
  Scanned scanned;
  if (std::string error = ScanArguments(args, scanned); !error.empty()) {
    return Wrong(std::move(error));
  }
  // --help wins over everything else, as a user asking for it expects; beside
  // a command it tells of that command.
  if (scanned.help) {
    Options help;
    if (!scanned.operands.empty()) help.help = HelpTopicOf(scanned.operands[0]);
    return {help, {}};
  }
  if (scanned.version) {
    Options version;
    version.command = Command::kVersion;
    return {version, {}};
  }
  if (scanned.operands.empty()) return Wrong(Tr("no command given"));

  const std::string_view command = scanned.operands[0];
  if (command == "convert") {
    if (scanned.operands.size() > 1) return Wrong(Tr("convert takes no operands"));
    if (scanned.options.force || scanned.options.report) {
      return Wrong(Tr("--force and --report belong to import and export"));
    }
    if (scanned.loose) return Wrong(Tr("--loose belongs to query"));
    if (scanned.batch_options) {
      return Wrong(Tr("--format, --encoding, --column and --skip-header belong to a batch"));
    }
    scanned.options.command = Command::kConvert;
    return {scanned.options, {}};
  }
  if (command == "import" || command == "export") {
    if (scanned.loose) return Wrong(Tr("--loose belongs to query"));
    return ParseExchange(std::move(scanned));
  }
  if (scanned.options.force || scanned.options.report) {
    return Wrong(Tr("--force and --report belong to import and export"));
  }
  if (command != "query") return Wrong(Fill(Tr("unknown command '{1}'"), {command}));
  return ParseQuery(std::move(scanned));
}

}  // namespace guishudi::cli
