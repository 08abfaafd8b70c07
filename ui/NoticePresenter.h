// Every message box of the program goes through one presenter: the notices
// the core hands over, the two questions before a conversion, the About
// window's help text and the standard error display. Tests script it, so a
// modal box never blocks them and each box can be looked at afterwards.
#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>
#include <deque>

#include "core/format/notice.h"
#include "ui/logic/main_logic.h"

class QWidget;

namespace guishudi::ui {

// The program's title: the main window's caption, and the caption of plain
// notices and of the error display.
using logic::kApplicationTitle;
[[nodiscard]] QString ApplicationTitle();

// The text of the standard error display for an error's message
// (logic::ErrorDisplayText).
[[nodiscard]] QString ErrorDisplayText(const QString& message);

class NoticePresenter {
 public:
  // One message box, as it was shown or, when scripted, as it would have been.
  struct Box {
    QString text;
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons = QMessageBox::NoButton;
    QMessageBox::StandardButton default_button = QMessageBox::NoButton;
    // Plain notices and errors belong to the application, not to a window.
    bool application_modal = false;
    // A plain notice: the platform's own dialog, its button "OK" and its
    // text wrapped at half the screen's width. Every other box is the
    // system's message box, its buttons 确定, 是(Y) and 否(N), each line of
    // its text unwrapped. Both kinds are centred on the screen.
    bool plain = false;
    QMessageBox::StandardButton answer = QMessageBox::NoButton;
  };

  // A notice: plain when caption is empty (the program's title as caption,
  // no icon, one "OK" button that Enter and Esc both press); otherwise a box
  // owned by owner with the caption, the icon and an OK button.
  void ShowNotice(QWidget* owner, const QString& text, const QString& caption, NoticeIcon icon);

  // A Yes/No question owned by owner, with the information icon and No as
  // the default button. True when the answer is Yes.
  [[nodiscard]] bool Confirm(QWidget* owner, const QString& text, const QString& caption);

  // The standard error display: the program's title as caption, the stop
  // icon, OK, and ErrorDisplayText(message) as text.
  void ShowError(const QString& message);

  // Test seams. A scripted presenter records every box without showing it;
  // each box takes the next queued answer, or its default button. A queued
  // answer also stands in for the next box of a presenter that is not
  // scripted, which is then not shown either. Boxes are recorded only for a
  // test that asks: a scripted presenter, or one told to record.
  void setScripted(bool scripted) { scripted_ = scripted; }
  void setRecording(bool recording) { recording_ = recording; }
  void setNextAnswer(QMessageBox::StandardButton answer) { answers_.push_back(answer); }
  [[nodiscard]] const QList<Box>& shown() const { return shown_; }
  void clearShown() { shown_.clear(); }

 private:
  QMessageBox::StandardButton Present(QWidget* owner, Box box);

  bool scripted_ = false;
  bool recording_ = false;
  std::deque<QMessageBox::StandardButton> answers_;
  QList<Box> shown_;
};

}  // namespace guishudi::ui
