// The window program's options: --help and --version win wherever they
// stand, Qt's own options pass where Qt takes them, anything else is told.
#include "ui/logic/window_command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace guishudi::ui::logic {
namespace {

using Action = WindowCommandLine::Action;

TEST(WindowCommandLineTest, ReadsTheWindowsOptionsAndLeavesQtsToQt) {
  struct Case {
    const char* name;
    std::vector<std::string_view> args;
    bool qt_options;
    Action action;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"no arguments: the window, as always", {}, true, Action::kOpenWindow, ""},
      {"help", {"--help"}, true, Action::kHelp, ""},
      {"-h", {"-h"}, false, Action::kHelp, ""},
      {"help wins over a wrong option", {"--frob", "--help"}, true, Action::kHelp, ""},
      {"version", {"-platform", "offscreen", "--version"}, true, Action::kVersion, ""},
      {"Qt's option and its value", {"-platform", "offscreen"}, true, Action::kOpenWindow, ""},
      {"Qt's option with =", {"--style=fusion", "-reverse"}, true, Action::kOpenWindow, ""},
      {"Qt's option without its value",
       {"-style"},
       true,
       Action::kWrong,
       "option '-style' needs a value"},
      {"no Qt, no Qt options", {"-reverse"}, false, Action::kWrong, "unknown option '-reverse'"},
      {"an unknown option", {"--frob"}, true, Action::kWrong, "unknown option '--frob'"},
      {"an operand",
       {"13800138000"},
       true,
       Action::kWrong,
       "the window takes no file or text ('13800138000'); guishudi-cli answers queries from "
       "the command line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const WindowCommandLine parsed = ParseWindowArguments(c.args, c.qt_options);
    EXPECT_EQ(parsed.action, c.action);
    EXPECT_EQ(parsed.error, c.error);
  }
}

// help2man reads these: a usage line first, and the GNU version form.
TEST(WindowCommandLineTest, HelpAndVersionAreWhatHelp2manReads) {
  EXPECT_TRUE(WindowHelpText().starts_with("Usage: guishudi [--help | --version]\n"));
  const std::string version = WindowVersionText();
  EXPECT_EQ(version.substr(0, version.find('\n')), std::string("guishudi ") + GUISHUDI_VERSION);
  EXPECT_NE(version.find("\nLicense: Apache License 2.0"), std::string::npos);
}

}  // namespace
}  // namespace guishudi::ui::logic
