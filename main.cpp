// The program entry: the application object, the main window, the message
// loop. Whatever escapes them is shown with the standard error display.
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdio>
#include <string_view>
#include <vector>

#include "i18n/translate.h"
#include "ui/Application.h"
#include "ui/UntMain.h"
#include "ui/logic/window_command_line.h"

int main(int argc, char* argv[]) {
  // The window's own options, answered before a display is looked for, so
  // that they work on any terminal; Qt's are left to Qt.
  using guishudi::ui::logic::WindowCommandLine;
  guishudi::StartTranslations();
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const WindowCommandLine command_line =
      guishudi::ui::logic::ParseWindowArguments(args, /*qt_options=*/true);
  switch (command_line.action) {
    case WindowCommandLine::Action::kHelp:
      std::fputs(guishudi::ui::logic::WindowHelpText().c_str(), stdout);
      return 0;
    case WindowCommandLine::Action::kVersion:
      std::fputs(guishudi::ui::logic::WindowVersionText().c_str(), stdout);
      return 0;
    case WindowCommandLine::Action::kWrong:
      std::fprintf(stderr, "guishudi: %s\n%s\n", command_line.error.c_str(),
                   guishudi::ui::logic::WindowUsageHint().c_str());
      return 2;
    case WindowCommandLine::Action::kOpenWindow:
      break;
  }
  guishudi::ui::Application app(argc, argv);
  try {
    // Qt's own texts (the input field's and the memo's menus) in the user's
    // language, as the system's own edit fields have them. The message
    // boxes set their buttons' texts themselves, in Chinese.
    QTranslator qt_texts;
    if (qt_texts.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
      QApplication::installTranslator(&qt_texts);
    }

    guishudi::ui::TFrmMain main_form(app.presenter());
    main_form.show();
    QApplication::exec();
  } catch (...) {
    app.ShowCurrentException();
  }
  return 0;
}
