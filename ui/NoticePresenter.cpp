#include "ui/NoticePresenter.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QScreen>
#include <QShowEvent>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>

#include "ui/FormLook.h"

namespace guishudi::ui {
namespace {

// The program speaks Chinese only, so do its buttons, whatever the system's
// language and whether Qt's translations are installed. Only the plain
// notice keeps the "OK" of the platform's own dialog.
constexpr char kOkText[] = "确定";
constexpr char kYesText[] = "是(&Y)";
constexpr char kNoText[] = "否(&N)";
constexpr char kPlainOkText[] = "OK";
// Message boxes take the windows' font at the size of the system's message
// font at 96 dots per inch.
constexpr int kBoxFontPixels = 12;

QString ButtonText(QMessageBox::StandardButton button, bool plain) {
  switch (button) {
    case QMessageBox::Yes:
      return QString::fromUtf8(kYesText);
    case QMessageBox::No:
      return QString::fromUtf8(kNoText);
    default:
      return QString::fromUtf8(plain ? kPlainOkText : kOkText);
  }
}

// A box owned by a window shows each line of its text whole, as Windows'
// own message box does, up to three quarters of the screen's width; Qt would
// wrap any line longer than 500 pixels or half the screen. The label is
// made as wide as the widest line, and the box grows around it.
void KeepLinesWhole(QMessageBox& message, const QScreen* screen) {
  auto* label = message.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  if (label == nullptr) return;
  const QFontMetricsF metrics(label->font());
  qreal widest = 0;
  for (const QString& line : message.text().split(QLatin1Char('\n'))) {
    widest = std::max(widest, metrics.horizontalAdvance(line));
  }
  const int limit = screen != nullptr ? screen->availableGeometry().width() * 3 / 4
                                      : std::numeric_limits<int>::max();
  // One pixel more than the advance: the label lays its text out in whole
  // pixels, and a line exactly as wide as the room might still break.
  label->setMinimumWidth(std::min(static_cast<int>(std::ceil(widest)) + 1, limit));
}

// A QMessageBox with its whole frame in the middle of the screen, where the
// platform's dialog and Windows' message box both stand, owned or not. Qt
// places a box by a guessed title bar of up to 40 pixels, which leaves it
// that far above the middle.
class CentredMessageBox : public QMessageBox {
 public:
  CentredMessageBox(const NoticePresenter::Box& box, QWidget* owner)
      : QMessageBox(box.icon, box.caption, box.text, box.buttons, owner) {}

 protected:
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);
    if (!event->spontaneous()) CentreFrameOnScreen(this);
  }
};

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
  return QString::fromStdString(logic::ErrorDisplayText(message.toStdString()));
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
    box.plain = true;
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
    CentredMessageBox message(box, owner);
    message.setFont(SimSunFont(kBoxFontPixels));
    message.setDefaultButton(box.default_button);
    for (QAbstractButton* button : message.buttons()) {
      button->setText(ButtonText(message.standardButton(button), box.plain));
      // Text only, as the system's message boxes have them; some styles
      // give every dialog button a theme icon.
      button->setIcon(QIcon());
    }
    if (box.plain) {
      // Esc presses the plain notice's one button as Enter does.
      message.setEscapeButton(QMessageBox::Ok);
    } else {
      KeepLinesWhole(message,
                     owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen());
    }
    const int answer = message.exec();
    box.answer = static_cast<QMessageBox::StandardButton>(answer);
  }
  if (scripted_ || recording_) shown_.push_back(box);
  return box.answer;
}

}  // namespace guishudi::ui
