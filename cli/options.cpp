#include "cli/options.h"

#include <vector>

namespace guishudi::cli {
namespace {

ParsedArguments Wrong(std::string why) { return {std::nullopt, std::move(why)}; }

}  // namespace

std::optional<QueryMode> ModeFromName(std::string_view name) {
  if (name == "mobile") return QueryMode::kMobile;
  if (name == "place") return QueryMode::kPlaceName;
  if (name == "postcode") return QueryMode::kPostcode;
  if (name == "areacode") return QueryMode::kAreaCode;
  return std::nullopt;
}

namespace {

// What the options said, and the operands in their order.
struct Scanned {
  Options options;
  bool help = false;
  bool loose = false;
  std::vector<std::string_view> operands;
};

// Sorts the arguments into options and operands; an error text for an
// option that is wrong.
std::string ScanArguments(std::span<const std::string_view> args, Scanned& scanned) {
  Options& options = scanned.options;
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (options_ended || arg == "-" || !arg.starts_with('-')) {
      scanned.operands.push_back(arg);
    } else if (arg == "--") {
      options_ended = true;
    } else if (arg == "--help" || arg == "-h") {
      scanned.help = true;
    } else if (arg == "--raw") {
      options.raw = true;
    } else if (arg == "--loose") {
      scanned.loose = true;
    } else if (arg == "--dir" || arg.starts_with("--dir=")) {
      std::string_view dir;
      if (arg == "--dir") {
        if (i + 1 == args.size()) return "--dir needs a directory";
        dir = args[++i];
      } else {
        dir = arg.substr(6);
      }
      if (dir.empty()) return "--dir needs a directory";
      options.dir = std::string(dir);
      if (!options.dir->ends_with('/')) options.dir->push_back('/');
    } else {
      return "unknown option '" + std::string(arg) +
             "' (put -- before a TEXT that begins with '-')";
    }
  }
  return {};
}

// The query command's operands after "query": MODE and TEXT.
ParsedArguments ParseQuery(Scanned scanned) {
  const std::vector<std::string_view>& operands = scanned.operands;
  if (operands.size() < 2) return Wrong("query needs a MODE and a TEXT");
  const auto mode = ModeFromName(operands[1]);
  if (!mode) {
    return Wrong("unknown MODE '" + std::string(operands[1]) +
                 "' (mobile, place, postcode or areacode)");
  }
  if (operands.size() < 3) return Wrong("query needs a TEXT, or - to read lines from input");
  if (operands.size() > 3) return Wrong("query takes one TEXT (quote a TEXT with spaces)");

  Options& options = scanned.options;
  options.command = Command::kQuery;
  options.mode = *mode;
  options.strict = !scanned.loose;
  options.batch = operands[2] == "-";
  if (!options.batch) options.text = std::string(operands[2]);
  return {options, {}};
}

}  // namespace

ParsedArguments ParseArguments(std::span<const std::string_view> args) {
  Scanned scanned;
  if (std::string error = ScanArguments(args, scanned); !error.empty()) {
    return Wrong(std::move(error));
  }
  // --help wins over everything else, as a user asking for it expects.
  if (scanned.help) return {Options{}, {}};
  if (scanned.operands.empty()) return Wrong("no command given");

  const std::string_view command = scanned.operands[0];
  if (command == "convert") {
    if (scanned.operands.size() > 1) return Wrong("convert takes no operands");
    if (scanned.loose) return Wrong("--loose belongs to query");
    scanned.options.command = Command::kConvert;
    return {scanned.options, {}};
  }
  if (command != "query") return Wrong("unknown command '" + std::string(command) + "'");
  return ParseQuery(std::move(scanned));
}

std::string UsageText() {
  return "Usage:\n"
         "  guishudi-cli [--dir DIR] [--raw] query MODE [--loose] TEXT\n"
         "  guishudi-cli [--dir DIR] [--raw] query MODE [--loose] -\n"
         "  guishudi-cli [--dir DIR] [--raw] convert\n"
         "  guishudi-cli --help\n";
}

std::string HelpText() {
  return UsageText() +
         "\n"
         "Looks up the first seven digits of a mobile number, or searches the region\n"
         "list by place name, postcode or area code, in DIR/address.dat.\n"
         "\n"
         "MODE      mobile, place, postcode or areacode\n"
         "TEXT      the query as typed into the window (UTF-8; cut to 99 bytes in GBK);\n"
         "          - answers each line of standard input with one JSON object per line\n"
         "--dir     the directory of address.dat and of the sources that convert reads\n"
         "          (default: the directory of this program)\n"
         "--raw     TEXT, input lines and the answers are GBK bytes, unconverted\n"
         "          (the JSON of - stays UTF-8)\n"
         "--loose   place names need not match strictly (strict is the default)\n"
         "--        ends the options: a TEXT that begins with '-' follows it\n"
         "\n"
         "convert rebuilds DIR/address.dat from DIR/address.txt and\n"
         "DIR/全国邮编与区号.txt.\n"
         "\n"
         "Exit status: 0 an answer on standard output; 1 a notice on standard error;\n"
         "2 wrong usage, or a TEXT that GBK cannot hold; 3 no usable database;\n"
         "4 an answer that is not valid GBK and so cannot be shown in UTF-8.\n";
}

}  // namespace guishudi::cli
