#include "ui/UntAbout.h"

#include <QDesktopServices>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QUrl>
#include <string>

#include "ui/FormLook.h"
#include "ui/GbkText.h"
#include "ui/NoticePresenter.h"
#include "ui/logic/about_logic.h"
#include "ui_UntAbout.h"

namespace guishudi::ui {
namespace {

// The panel and the date line end this far from the window's right edge.
constexpr int kRightMargin = 6;

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

TFrmAbout::TFrmAbout(NoticePresenter& presenter, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TFrmAbout>()), presenter_(presenter) {
  ui_->setupUi(this);
  SetUpControls();
  connect(ui_->Button1, &QPushButton::clicked, this, [this] { logic_.Button1Click(); });
  connect(ui_->Button2, &QPushButton::clicked, this, [this] { logic_.Button2Click(); });
}

TFrmAbout::~TFrmAbout() = default;

QString TFrmAbout::HelpText() { return FromUtf8(logic::HelpText()); }

void TFrmAbout::SetUpControls() {
  // A dialog border with a close box and nothing else; fixed size.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFixedSize(207, 239);
  setFont(SimSunFont(12));
  ui_->Panel1->setFont(SimSunFont(14, /*bold=*/true));
  SetTextColour(ui_->Panel1, Qt::red);

  ui_->StaticText1->setText(FromUtf8(logic::AuthorLine()));
  ui_->StaticText3->setText(FromUtf8(logic::ToolLine()));
  ui_->LabQQ->setText(FromUtf8(logic::QqLine()));
  ui_->LabMail->setText(FromUtf8(logic::MailLine()));
  ui_->LabWeb->setText(FromUtf8(logic::WebLine()));

  for (QLabel* link : {ui_->LabMail, ui_->LabWeb}) {
    link->setFont(SimSunFont(12));
    SetTextColour(link, Qt::blue);
    // The label paints its own background, so its whole rectangle changes
    // colour on hover, not only the text.
    link->setAutoFillBackground(true);
    SetLabelBackground(link, palette().color(QPalette::Window));
    link->setMouseTracking(true);
    link->installEventFilter(this);
  }
  setMouseTracking(true);

  // The maker's details are the packager's to set and may run longer than
  // the places they were given; they may use the window's width.
  for (QLabel* detail :
       {ui_->StaticText1, ui_->StaticText3, ui_->LabQQ, ui_->LabMail, ui_->LabWeb}) {
    FitWidthToText(detail, width() - kRightMargin);
  }
  for (QLabel* label : {ui_->StaticText1, ui_->StaticText2, ui_->StaticText3, ui_->LabQQ,
                        ui_->LabMail, ui_->LabWeb}) {
    FitHeightToText(label);
  }
  ui_->Button1->setFocus();
}

void TFrmAbout::SetLabelBackground(QLabel* label, const QColor& colour) {
  QPalette shade = label->palette();
  shade.setColor(QPalette::Window, colour);
  label->setPalette(shade);
}

QLabel* TFrmAbout::LinkLabel(logic::AboutLink link) const {
  return link == logic::AboutLink::kMail ? ui_->LabMail : ui_->LabWeb;
}

std::string TFrmAbout::LinkText(logic::AboutLink link) const {
  return LinkLabel(link)->text().toStdString();
}

void TFrmAbout::ShowHover(const logic::AboutHover& hover) {
  const QColor face = palette().color(QPalette::Window);
  for (const logic::AboutLink link : {logic::AboutLink::kMail, logic::AboutLink::kWeb}) {
    SetLabelBackground(LinkLabel(link), hover.Lit(link) ? Qt::white : face);
  }
}

void TFrmAbout::OpenLink(const std::string& target) {
  (void)QDesktopServices::openUrl(QUrl(FromUtf8(target)));
}

void TFrmAbout::ShowHelp(const std::string& text, std::string_view caption) {
  presenter_.ShowNotice(this, ToDisplayLines(FromUtf8(text)), FromUtf8(caption),
                        NoticeIcon::kInformation);
}

void TFrmAbout::CloseWindow() { accept(); }

void TFrmAbout::showEvent(QShowEvent* event) {
  if (!centred_) {
    CentreFrameOnScreen(this);
    centred_ = true;
  }
  QDialog::showEvent(event);
}

void TFrmAbout::mouseMoveEvent(QMouseEvent* event) {
  // Moves over a link label come here too once the label has seen them;
  // only the window's own uncovered area resets the colours.
  if (childAt(event->position().toPoint()) == nullptr) logic_.FormMouseMove();
  QDialog::mouseMoveEvent(event);
}

void TFrmAbout::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if (key == Qt::Key_Escape && plain) {
    // Neither button is the cancel button: Esc does nothing here, while the
    // close box still closes the window.
    event->accept();
    return;
  }
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && plain) {
    // No default button either: Enter presses only the focused button.
    if (auto* button = qobject_cast<QPushButton*>(focusWidget())) button->click();
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool TFrmAbout::eventFilter(QObject* watched, QEvent* event) {
  const bool web = watched == ui_->LabWeb;
  const bool mail = watched == ui_->LabMail;
  if (web || mail) {
    if (event->type() == QEvent::MouseMove) {
      web ? logic_.LabWebMouseMove() : logic_.LabMailMouseMove();
    } else if (event->type() == QEvent::MouseButtonRelease) {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      const auto* label = static_cast<QWidget*>(watched);
      if (mouse->button() == Qt::LeftButton &&
          label->rect().contains(mouse->position().toPoint())) {
        web ? logic_.LabWebClick() : logic_.LabMailClick();
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace guishudi::ui
