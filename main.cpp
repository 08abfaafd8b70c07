// The program entry: the application object, the main window, the message
// loop. Whatever escapes them is shown with the standard error display.
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "ui/Application.h"
#include "ui/UntMain.h"

int main(int argc, char* argv[]) {
  guishudi::ui::Application app(argc, argv);
  try {
    // Qt's own button texts (Yes, No, OK) in the user's language, as the
    // system's message boxes would have them.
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
