#include "cli/help_texts.h"

#include <initializer_list>
#include <span>

#include "guishudi/version.h"
#include "i18n/translate.h"

namespace guishudi::cli {
namespace {

// Each command's usage lines, in the GNU form help2man reads: the first
// line of a command's own help begins "Usage: ", the others "  or:  ".
constexpr const char* kQueryUsage[] = {
    "guishudi-cli [--dir DIR] [--raw] query MODE [--loose] [--format F] TEXT\n",
    "guishudi-cli [--dir DIR] [--raw] query MODE [BATCH OPTION]... -\n"};
constexpr const char* kConvertUsage[] = {"guishudi-cli [--dir DIR] [--raw] convert\n"};
constexpr const char* kImportUsage[] = {
    "guishudi-cli [--dir DIR] import FILE [--force] [--report FILE]\n"};
constexpr const char* kExportUsage[] = {
    "guishudi-cli [--dir DIR] export sources OUTDIR [--force]\n",
    "guishudi-cli [--dir DIR] export phone.dat FILE [--force]\n",
    "guishudi-cli [--dir DIR] export table FILE [--format F] [--force]\n"};
constexpr const char* kHelpUsage[] = {"guishudi-cli [COMMAND] --help\n",
                                      "guishudi-cli --version\n"};

constexpr const char* kAbout = TrNoop(
    "Looks up where a mainland-China mobile number was issued and what kind of\n"
    "card it is, from its first seven digits, or searches the region list by\n"
    "place name, postcode or area code, in DIR/address.dat: the queries and the\n"
    "conversion of the window guishudi, from a terminal.\n");

// The options' descriptions start at column 17; an option longer than that
// stands on a line of its own.
constexpr const char* kQueryHelp = TrNoop(
    "Query:\n"
    "  MODE is mobile, place, postcode or areacode (the window's four modes).\n"
    "  TEXT is the query as typed into the window (UTF-8; cut to 99 bytes in\n"
    "  GBK); - in its place answers each line of standard input, one answer per\n"
    "  line, in order, where a mobile number may be written as people write it\n"
    "  (+86 138-0013-8000). The options of a query (BATCH OPTION: all of them):\n"
    "\n"
    "  --loose        place names need not match strictly (strict is the default)\n"
    "  --format FORMAT\n"
    "                 the answers as json (one object a line, a batch's default),\n"
    "                 csv (a header, then one row a line), tsv (csv's columns\n"
    "                 tab-separated, no header, a tab, line break or \\ written\n"
    "                 \\t \\n \\r \\\\: Hive's TRANSFORM rows), xlsx (csv's rows\n"
    "                 as a workbook of text cells, to a file: > answers.xlsx)\n"
    "                 or text (the window's text, an empty line between); for\n"
    "                 one TEXT too, as a batch of that one line answers it\n"
    "  --encoding ENCODING\n"
    "                 csv in utf-8 (with a byte-order mark, the default) or gbk\n"
    "  --column N     the query is field N (from 1) of each CSV or TSV line\n"
    "  --skip-header  the first line of input is a header: no query, no answer\n"
    "  --             ends the options: a TEXT that begins with '-' follows it\n");

constexpr const char* kConvertHelp = TrNoop(
    "Convert:\n"
    "  convert rebuilds DIR/address.dat from DIR/address.txt and\n"
    "  DIR/全国邮编与区号.txt, and from DIR/address_ext.txt when it is there (the\n"
    "  optional third source: the numbers of 14x and 16x to 19x), as the\n"
    "  window's 转换数据库 button does. DIR must be one you may write to: where\n"
    "  the program's own directory is not (a system install), give --dir a\n"
    "  directory of yours with the sources in it (export sources writes them),\n"
    "  or run it with the rights that directory needs.\n");

constexpr const char* kImportHelp = TrNoop(
    "Import:\n"
    "  import reads FILE in the phone.dat layout, writes DIR/address.txt and\n"
    "  DIR/address_ext.txt from it and converts; the region file\n"
    "  DIR/全国邮编与区号.txt stays yours and must be there.\n"
    "\n"
    "  --force        sources of yours that differ are kept: without --force the\n"
    "                 import refuses and changes nothing, with it they are\n"
    "                 renamed with a dated suffix\n"
    "  --report FILE  writes the report to FILE as well\n");

constexpr const char* kExportHelp = TrNoop(
    "Export:\n"
    "  export sources writes the sources that convert back into\n"
    "  DIR/address.dat, byte for byte, into OUTDIR; export phone.dat writes the\n"
    "  database in the phone.dat layout; export table writes one UTF-8 row a\n"
    "  prefix (prefix, place, province, city, card_type, postcodes, area_codes)\n"
    "  under a header, for a warehouse to join on a number's first seven digits\n"
    "  (FILE - for standard output). An exported file carries the licences of\n"
    "  the data in it (the NOTICE file beside the program says which).\n"
    "\n"
    "  --format FORMAT\n"
    "                 the table as csv (RFC 4180, CR LF), tsv (LF, escaped as\n"
    "                 a batch's tsv) or xlsx; without it FILE's ending says\n"
    "                 (.tsv or .tab: tsv, .xlsx: xlsx), csv otherwise\n"
    "  --force        replaces a file that is there (without it, none is)\n");

constexpr const char* kCommonOptions = TrNoop(
    "Options of every command:\n"
    "  --dir DIR      the directory of address.dat and of the sources that\n"
    "                 convert reads (default: the directory of this program)\n"
    "  --raw          TEXT, input lines and the answers are GBK bytes,\n"
    "                 unconverted (a batch's JSON stays UTF-8; its CSV follows\n"
    "                 --encoding)\n"
    "  -h, --help     this help; after a command, that command's alone\n"
    "  --version      the version and the licence\n");

constexpr const char* kExitStatus = TrNoop(
    "Exit status:\n"
    "  0 an answer on standard output; 1 a notice on standard error; 2 wrong\n"
    "  usage, or a TEXT that GBK cannot hold; 3 no usable database; 4 an answer\n"
    "  that is not valid GBK and so cannot be shown in UTF-8; 5 standard output\n"
    "  could not be written; 6 standard input could not be read.\n");

constexpr const char* kMore = TrNoop(
    "Run 'guishudi-cli COMMAND --help' for one command alone. The manual page\n"
    "guishudi-cli(1) holds this text; the README and cli/README.md of the\n"
    "sources say more.\n");

// The usage lines of the given commands, the first after "Usage: ".
std::string Usage(std::initializer_list<std::span<const char* const>> commands) {
  std::string text;
  for (const std::span<const char* const> lines : commands) {
    for (const char* line : lines) {
      // The GNU form, which help2man reads in the words of the locale's
      // own catalogue of it ("用法", "或者" under zh_CN).
      text += text.empty() ? std::string(Tr("Usage")) + ": " : "  " + std::string(Tr("or")) + ":  ";
      text += line;
    }
  }
  return text;
}

}  // namespace

std::string UsageText() {
  return Usage({kQueryUsage, kConvertUsage, kImportUsage, kExportUsage, kHelpUsage});
}

std::string HelpText(HelpTopic topic) {
  // A command's help: its usage, what it does, the options it shares.
  const auto one = [](std::span<const char* const> usage, const char* help) {
    return Usage({usage}) + "\n" + Tr(help) + "\n" + Tr(kCommonOptions) + "\n" + Tr(kExitStatus);
  };
  switch (topic) {
    case HelpTopic::kQuery:
      return one(kQueryUsage, kQueryHelp);
    case HelpTopic::kConvert:
      return one(kConvertUsage, kConvertHelp);
    case HelpTopic::kImport:
      return one(kImportUsage, kImportHelp);
    case HelpTopic::kExport:
      return one(kExportUsage, kExportHelp);
    case HelpTopic::kAll:
      break;
  }
  return UsageText() + "\n" + Tr(kAbout) + "\n" + Tr(kQueryHelp) + "\n" + Tr(kConvertHelp) + "\n" +
         Tr(kImportHelp) + "\n" + Tr(kExportHelp) + "\n" + Tr(kCommonOptions) + "\n" +
         Tr(kExitStatus) + "\n" + Tr(kMore);
}

std::string VersionText() {
  return std::string("guishudi-cli (guishudi) ") + kVersion + "\n" + kVersionNotice;
}

}  // namespace guishudi::cli
