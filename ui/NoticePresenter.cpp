#include "ui/NoticePresenter.h"

#include <QAbstractButton>

#include "ui/GbkText.h"

namespace guishudi::ui {
namespace {

QMessageBox::Icon IconOf(NoticeIcon icon) {
  switch (icon) {
    case NoticeIcon::kInformation:
      return QMessageBox::Information;
    case NoticeIcon::kWarning:
      return QMessageBox::Warning;
    case NoticeIcon::kStop:
      return QMessageBox::Critical;
    case NoticeIcon::kNone:
      break;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

QString ApplicationTitle() { return QString::fromUtf8(kApplicationTitle); }

QString ErrorDisplayText(const QString& message) {
  if (message.isEmpty()) return message;
  // A character GBK has no code for cannot be one of its single bytes, which
  // are ASCII (and the euro sign, 0x80); like every double-byte code it
  // compares above ".".
  const std::optional<std::string> bytes = ToGbk(message.right(1));
  const unsigned last = bytes && !bytes->empty() ? static_cast<unsigned char>(bytes->back()) : 0xFF;
  return last > static_cast<unsigned char>('.') ? message + QLatin1Char('.') : message;
}

void NoticePresenter::ShowNotice(QWidget* owner, const QString& text, const QString& caption,
                                 NoticeIcon icon) {
  Box box;
  box.text = text;
  box.buttons = QMessageBox::Ok;
  box.default_button = QMessageBox::Ok;
  if (caption.isEmpty()) {
    box.caption = ApplicationTitle();
    box.application_modal = true;
    Present(nullptr, box);
    return;
  }
  box.caption = caption;
  box.icon = IconOf(icon);
  Present(owner, box);
}

bool NoticePresenter::Confirm(QWidget* owner, const QString& text, const QString& caption) {
  Box box;
  box.text = text;
  box.caption = caption;
  box.icon = QMessageBox::Information;
  box.buttons = QMessageBox::Yes | QMessageBox::No;
  box.default_button = QMessageBox::No;
  return Present(owner, box) == QMessageBox::Yes;
}

void NoticePresenter::ShowError(const QString& message) {
  Box box;
  box.text = ErrorDisplayText(message);
  box.caption = ApplicationTitle();
  box.icon = QMessageBox::Critical;
  box.buttons = QMessageBox::Ok;
  box.default_button = QMessageBox::Ok;
  box.application_modal = true;
  Present(nullptr, box);
}

QMessageBox::StandardButton NoticePresenter::Present(QWidget* owner, Box box) {
  if (!answers_.empty()) {
    box.answer = answers_.front();
    answers_.pop_front();
  } else if (scripted_) {
    box.answer = box.default_button;
  } else {
    QMessageBox message(box.icon, box.caption, box.text, box.buttons, owner);
    message.setDefaultButton(box.default_button);
    if (box.application_modal) {
      // The platform's own dialog for a plain notice reads "OK" whatever the
      // language, and Esc presses that one button as Enter does.
      message.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
      message.setEscapeButton(QMessageBox::Ok);
    }
    const int answer = message.exec();
    box.answer = static_cast<QMessageBox::StandardButton>(answer);
  }
  if (scripted_ || recording_) shown_.push_back(box);
  return box.answer;
}

}  // namespace guishudi::ui
