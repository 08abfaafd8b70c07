// The window program's few options, read before any window system is
// started, so that --help and --version work on a terminal without a display
// and an option the program does not know is told rather than ignored. With
// no arguments the window starts as it always has.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace guishudi::ui::logic {

struct WindowCommandLine {
  enum class Action { kOpenWindow, kHelp, kVersion, kWrong };
  Action action = Action::kOpenWindow;
  std::string error;  // for kWrong: what was wrong, one line without its '\n'
};

// Reads the arguments after the program's name. Qt's own options
// (-platform NAME, -style NAME, -reverse, …) are left for Qt where
// qt_options is true; elsewhere they are unknown like any other.
[[nodiscard]] WindowCommandLine ParseWindowArguments(std::span<const std::string_view> args,
                                                     bool qt_options);

// What --help and --version print, and the line after a wrong option's
// (without its '\n'); lines end in '\n'. In the user's language once
// StartTranslations (i18n/translate.h) has run.
[[nodiscard]] std::string WindowHelpText();
[[nodiscard]] std::string WindowVersionText();
[[nodiscard]] std::string WindowUsageHint();

}  // namespace guishudi::ui::logic
