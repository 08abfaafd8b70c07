// Writes docs/main-window.png (after a mobile query) and
// docs/about-window.png as the windows draw themselves, offscreen or not.
//   guishudi_ui_screenshots <output directory> [<program directory> [<number>]]
// Without a program directory the windows run on a small test database;
// with one, on the address.dat found there (the README's picture uses the
// default database built from open data), asked for the number given.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <cstdio>

#include "core/file/file_names.h"
#include "tests/support/test_database.h"
#include "tests/ui/ui_test_support.h"
#include "ui/NoticePresenter.h"
#include "ui/UntAbout.h"
#include "ui/UntMain.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  if (argc < 2 || argc > 4) {
    std::fprintf(stderr, "usage: %s <output directory> [<program directory> [<number>]]\n",
                 argv[0]);
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/');

  guishudi::test::TempDir dir;
  guishudi::test::WriteFile(dir.File(guishudi::files::kDatabase), guishudi::test::SmallDatabase());
  guishudi::ui::NoticePresenter presenter;
  presenter.setScripted(true);

  const std::string app_dir = argc >= 3 ? std::string(argv[2]) + "/" : dir.path();
  const QString number = argc == 4   ? QString::fromLocal8Bit(argv[3])
                         : argc == 3 ? QStringLiteral("13959112345")
                                     : QStringLiteral("13000001234");
  guishudi::ui::TFrmMain main_form(presenter, [app_dir] { return app_dir; });
  main_form.show();
  if (!QTest::qWaitForWindowExposed(&main_form)) return 1;
  auto* input = main_form.findChild<QLineEdit*>(QStringLiteral("LedtInput"));
  QTest::keyClicks(input, number);
  QTest::mouseClick(main_form.findChild<QPushButton*>(QStringLiteral("BitBtn1")), Qt::LeftButton);
  input->setFocus();
  QApplication::processEvents();
  if (!main_form.grab().save(out + QStringLiteral("main-window.png"))) return 1;

  guishudi::ui::TFrmAbout about(presenter);
  about.show();
  if (!QTest::qWaitForWindowExposed(&about)) return 1;
  QApplication::processEvents();
  if (!about.grab().save(out + QStringLiteral("about-window.png"))) return 1;
  return presenter.shown().isEmpty() ? 0 : 1;
}
