// The window's peak memory after a query: opens the main window on the
// address.dat of a directory, types a mobile number, presses the query
// button as a user would, and prints the process's peak resident size.
//   window_memory <program directory> <mobile number>
// Prints "peak_kb=<VmHWM> rss_kb=<VmRSS> answered=<0|1>". Runs on any Qt
// platform; scripts/bench runs it offscreen.
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cstdio>
#include <fstream>
#include <string>

#include "ui/NoticePresenter.h"
#include "ui/UntMain.h"

namespace {

// A field of /proc/self/status in kB, or -1.
long StatusKb(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with(field + ":")) return std::stol(line.substr(field.size() + 1));
  }
  return -1;
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <program directory> <mobile number>\n", argv[0]);
    return 2;
  }
  const std::string dir = std::string(argv[1]) + "/";
  guishudi::ui::NoticePresenter presenter;
  presenter.setScripted(true);  // a message box would wait for a click
  guishudi::ui::TFrmMain window(presenter, [dir] { return dir; });
  window.show();
  QApplication::processEvents();

  window.findChild<QLineEdit*>(QStringLiteral("LedtInput"))->setText(QString::fromUtf8(argv[2]));
  window.findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
  QApplication::processEvents();
  const bool answered =
      !window.findChild<QPlainTextEdit*>(QStringLiteral("MeoOut"))->toPlainText().isEmpty();
  std::printf("peak_kb=%ld rss_kb=%ld answered=%d\n", StatusKb("VmHWM"), StatusKb("VmRSS"),
              answered ? 1 : 0);
  return answered ? 0 : 1;
}
