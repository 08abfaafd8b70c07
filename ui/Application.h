// The application object: a QApplication that shows any error escaping an
// event handler with the standard error display and goes on running.
#pragma once

#include <QApplication>

#include "ui/NoticePresenter.h"

namespace guishudi::ui {

class Application : public QApplication {
  Q_OBJECT

 public:
  Application(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;

  // Shows the exception being handled, from inside a catch block: a
  // std::exception with its message, anything else with an empty message.
  void ShowCurrentException();

  // The presenter of the whole program, shared by its windows.
  NoticePresenter& presenter() { return presenter_; }

 private:
  NoticePresenter presenter_;
};

}  // namespace guishudi::ui
