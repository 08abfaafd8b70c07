#include "ui/Application.h"

#include <exception>

namespace guishudi::ui {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QStringLiteral("guishudi"));
  setDesktopFileName(QStringLiteral("guishudi"));
}

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ShowCurrentException();
  }
  return false;
}

void Application::ShowCurrentException() {
  try {
    throw;
  } catch (const std::exception& error) {
    presenter_.ShowError(QString::fromUtf8(error.what()));
  } catch (...) {
    presenter_.ShowError(QString());
  }
}

}  // namespace guishudi::ui
