#include "ui/logic/window_command_line.h"

#include <algorithm>
#include <array>

#include "guishudi/version.h"
#include "i18n/translate.h"

namespace guishudi::ui::logic {
namespace {

// The options Qt's application object takes for itself (QGuiApplication
// and QApplication), with one dash or two: those that take a value, and
// those that stand alone.
constexpr std::array<std::string_view, 13> kQtOptionsWithValue = {
    "platform",        "platformpluginpath", "platformtheme", "plugin",  "qmljsdebugger",
    "qwindowgeometry", "qwindowicon",        "qwindowtitle",  "session", "display",
    "style",           "stylesheet",         "geometry"};
constexpr std::array<std::string_view, 3> kQtFlags = {"reverse", "widgetcount", "nograb"};

std::string_view WithoutDashes(std::string_view arg) {
  arg.remove_prefix(arg.starts_with("--") ? 2 : 1);
  return arg.substr(0, arg.find('='));
}

bool Among(std::string_view name, std::span<const std::string_view> names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

WindowCommandLine ParseWindowArguments(std::span<const std::string_view> args, bool qt_options) {
  using Action = WindowCommandLine::Action;
  // --help and --version win wherever they stand, as in guishudi-cli.
  for (const std::string_view arg : args) {
    if (arg == "--help" || arg == "-h") return {Action::kHelp, {}};
  }
  for (const std::string_view arg : args) {
    if (arg == "--version") return {Action::kVersion, {}};
  }
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg.size() > 1 && arg.starts_with('-') && qt_options) {
      const std::string_view name = WithoutDashes(arg);
      if (Among(name, kQtFlags)) continue;
      if (Among(name, kQtOptionsWithValue)) {
        if (arg.find('=') != std::string_view::npos) continue;
        if (i + 1 < args.size()) {
          ++i;
          continue;
        }
        return {Action::kWrong, Fill(Tr("option '{1}' needs a value"), {arg})};
      }
    }
    if (arg.starts_with('-')) return {Action::kWrong, Fill(Tr("unknown option '{1}'"), {arg})};
    return {Action::kWrong,
            Fill(Tr("the window takes no file or text ('{1}'); guishudi-cli answers queries from "
                    "the command line"),
                 {arg})};
  }
  return {};
}

std::string WindowHelpText() {
  // help2man reads "Usage:" and "Options:", or their words in the locale's
  // catalogue of it ("用法:", "选项:" under zh_CN).
  return Tr(
      "Usage: guishudi [--help | --version]\n"
      "\n"
      "Opens the window of 手机归属地、邮编、区号查询: it tells where a mainland-China\n"
      "mobile number was issued and what kind of card it is, and lists the\n"
      "postcodes and area codes of a place, a postcode or an area code, from\n"
      "address.dat in the program's own directory. Its first tool button,\n"
      "转换数据库, rebuilds address.dat from address.txt, 全国邮编与区号.txt and\n"
      "address_ext.txt in the same directory, which must be one you may write\n"
      "to; elsewhere, guishudi-cli --dir DIR convert converts in a directory of\n"
      "yours.\n"
      "\n"
      "Options:\n"
      "  -h, --help     print this help and exit\n"
      "  --version      print the version and the licence and exit\n"
      "\n"
      "On Linux, Qt's own options (-platform NAME, -style NAME, -reverse, ...)\n"
      "are passed on to Qt. guishudi-cli(1) answers the same queries, one or a\n"
      "batch, and converts, from a terminal.\n");
}

std::string WindowUsageHint() { return Tr("Run 'guishudi --help' for more."); }

std::string WindowVersionText() {
  return std::string("guishudi ") + kVersion + "\n" + kVersionNotice;
}

}  // namespace guishudi::ui::logic
