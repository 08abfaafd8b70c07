#include "ui/UntMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QShowEvent>
#include <QStyle>
#include <QTextOption>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/query/query.h"
#include "ui/FormLook.h"
#include "ui/GbkByteLimitValidator.h"
#include "ui/GbkText.h"
#include "ui/NoticePresenter.h"
#include "ui/UntAbout.h"
#include "ui_UntMain.h"

// The icons live in a static library, whose resource initialiser the linker
// would drop unless something refers to it. Outside any namespace, as
// Q_INIT_RESOURCE requires.
static void InitGuishudiResources() { Q_INIT_RESOURCE(guishudi); }

namespace guishudi::ui {
namespace {

QIcon RetryIcon(const QStyle* style) {
  return QIcon::fromTheme(QStringLiteral("view-refresh"),
                          style->standardIcon(QStyle::SP_BrowserReload));
}

}  // namespace

TFrmMain::TFrmMain(NoticePresenter& presenter, AppDirResolver resolve_app_dir, QWidget* parent)
    : QWidget(parent),
      ui_(std::make_unique<Ui::TFrmMain>()),
      presenter_(presenter),
      logic_(*this, std::move(resolve_app_dir)) {
  static const bool resources_ready = (InitGuishudiResources(), true);
  (void)resources_ready;
  ui_->setupUi(this);
  SetUpControls();
  connect(ui_->BitBtn1, &QPushButton::clicked, this, [this] { logic_.BitBtn1Click(); });
  connect(ui_->SpeedButton1, &QToolButton::clicked, this, [this] { logic_.SpeedButton1Click(); });
  connect(ui_->SbtoAbout, &QToolButton::clicked, this, [this] { logic_.SbtoAboutClick(); });
  logic_.FormCreate();
}

TFrmMain::~TFrmMain() = default;

void TFrmMain::SetUpControls() {
  // A fixed single border: a system menu and a minimise box, no maximise box.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(390, 359);
  setFont(SimSunFont(12));

  ui_->LedtInput->setFont(SimSunFont(14));
  SetTextColour(ui_->LedtInput, Qt::red);
  ui_->LedtInput->setValidator(new GbkByteLimitValidator(kMaxInputSize, ui_->LedtInput));
  ui_->ChkAddress->setFont(SimSunFont(12));
  SetTextColour(ui_->ChkAddress, Qt::blue);

  ui_->BitBtn1->setIcon(RetryIcon(style()));
  // Not the default button: Enter in the input field runs no query. Enter
  // on the button itself still presses it (see eventFilter).
  ui_->BitBtn1->installEventFilter(this);

  ui_->MeoOut->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);

  ui_->RgpStyle->SetItems(
      {ui_->RgpStyleItem0, ui_->RgpStyleItem1, ui_->RgpStyleItem2, ui_->RgpStyleItem3});
  UseWindowsCaptionGap(ui_->RgpStyle);

  FitHeightToText(ui_->LedtInputLabel);
}

std::optional<std::string> TFrmMain::InputText() const { return ToGbk(ui_->LedtInput->text()); }

int TFrmMain::ModeIndex() const { return ui_->RgpStyle->itemIndex(); }

bool TFrmMain::StrictMatch() const { return ui_->ChkAddress->isChecked(); }

bool TFrmMain::SetResultText(std::string_view gbk) {
  const std::optional<QString> text = FromGbk(gbk);
  if (!text) return false;
  ui_->MeoOut->setPlainText(ToDisplayLines(*text));
  return true;
}

void TFrmMain::FocusInput() { ui_->LedtInput->setFocus(); }

bool TFrmMain::ShowNotice(const Notice& notice) {
  const std::optional<QString> text = FromGbk(notice.text);
  const std::optional<QString> caption = FromGbk(notice.caption);
  if (!text || !caption) return false;
  presenter_.ShowNotice(this, ToDisplayLines(*text), *caption, notice.icon);
  return true;
}

bool TFrmMain::Confirm(const logic::Question& question) {
  const std::optional<QString> text = FromGbk(question.text);
  const std::optional<QString> caption = FromGbk(question.caption);
  // The questions are the program's own texts, GBK by construction.
  return text && caption && presenter_.Confirm(this, *text, *caption);
}

void TFrmMain::ShowError(std::string_view utf8_message) {
  presenter_.ShowError(
      QString::fromUtf8(utf8_message.data(), static_cast<qsizetype>(utf8_message.size())));
}

void TFrmMain::SetBusy(bool busy) {
  // Over the whole program, since the window's thread does the work.
  if (busy) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}

void TFrmMain::OpenAbout() {
  TFrmAbout about(presenter_, this);
  about.exec();
}

void TFrmMain::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A window restored from the task bar is shown again by the platform
  // (a spontaneous event); only the program's own show counts.
  if (event->spontaneous()) return;
  if (!centred_) {
    CentreFrameOnScreen(this);
    centred_ = true;
  }
  logic_.FormShow();
}

void TFrmMain::closeEvent(QCloseEvent* event) {
  logic_.FormClose();
  QWidget::closeEvent(event);
}

bool TFrmMain::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ui_->BitBtn1 && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
        (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
      ui_->BitBtn1->click();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace guishudi::ui
