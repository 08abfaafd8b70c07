// The About window: the hover colours of its two link labels, what the links
// open, the help box and its unwrapped lines, Esc and Enter, and text that
// fits its fixed places. Run at 1x and at 1.5x scale.
#include <QDesktopServices>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QtTest>
#include <memory>

#include "ui/NoticePresenter.h"
#include "ui/UntAbout.h"
#include "ui/logic/about_details.h"

using guishudi::ui::NoticePresenter;
using guishudi::ui::TFrmAbout;

// Takes the place of the desktop's browser and mail program.
class UrlRecorder : public QObject {
  Q_OBJECT

 public:
  QList<QUrl> opened;

 public slots:
  void open(const QUrl& url) { opened << url; }
};

class AboutWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void init();
  void cleanup();

  void hover_data();
  void hover();
  void links_data();
  void links();
  void helpBox();
  void helpLinesUnwrapped();
  void escapeDoesNothingCloseBoxCloses();
  void enterPressesOnlyTheFocusedButton();
  void textsFit();

 private:
  QColor BackgroundOf(const char* name) const;
  // Moves the mouse over a control, or over the window's free area for "".
  void MoveTo(const QString& name);

  UrlRecorder urls_;
  NoticePresenter presenter_;
  std::unique_ptr<TFrmAbout> about_;
};

void AboutWindowTest::initTestCase() {
  QDesktopServices::setUrlHandler(QStringLiteral("http"), &urls_, "open");
  QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &urls_, "open");
}

void AboutWindowTest::cleanupTestCase() {
  QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
  QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
}

void AboutWindowTest::init() {
  presenter_ = NoticePresenter();
  presenter_.setScripted(true);
  urls_.opened.clear();
  about_ = std::make_unique<TFrmAbout>(presenter_);
  about_->show();
  QVERIFY(QTest::qWaitForWindowActive(about_.get()));
}

void AboutWindowTest::cleanup() {
  QVERIFY2(QApplication::activeModalWidget() == nullptr, "a modal window was left open");
  about_.reset();
}

QColor AboutWindowTest::BackgroundOf(const char* name) const {
  const auto* label = about_->findChild<QLabel*>(QString::fromLatin1(name));
  return label->palette().color(label->backgroundRole());
}

void AboutWindowTest::MoveTo(const QString& name) {
  if (name.isEmpty()) {
    // Right of the short contact lines, below the panel: nothing covers it.
    const QPoint free_area(about_->width() - 4, 140);
    QVERIFY(about_->childAt(free_area) == nullptr);
    QTest::mouseMove(about_.get(), free_area);
    return;
  }
  auto* control = about_->findChild<QWidget*>(name);
  QVERIFY(control != nullptr);
  QTest::mouseMove(control, control->rect().center());
}

void AboutWindowTest::hover_data() {
  QTest::addColumn<QStringList>("moves");
  QTest::addColumn<bool>("mail_white");
  QTest::addColumn<bool>("web_white");

  QTest::newRow("nothing yet") << QStringList{} << false << false;
  QTest::newRow("over the web address") << QStringList{"LabWeb"} << false << true;
  QTest::newRow("over the e-mail address") << QStringList{"LabMail"} << true << false;
  QTest::newRow("both stay white over other controls")
      << QStringList{"LabWeb", "LabMail", "Panel1", "StaticText2", "LabQQ", "Button1", "Button2"}
      << true << true;
  QTest::newRow("the free area gives both back")
      << QStringList{"LabWeb", "LabMail", ""} << false << false;
  QTest::newRow("white again after the free area")
      << QStringList{"LabMail", "", "LabWeb"} << false << true;
}

void AboutWindowTest::hover() {
  QFETCH(QStringList, moves);
  QFETCH(bool, mail_white);
  QFETCH(bool, web_white);

  for (const QString& move : moves) MoveTo(move);

  const QColor face = about_->palette().color(QPalette::Window);
  QCOMPARE(BackgroundOf("LabMail"), mail_white ? QColor(Qt::white) : face);
  QCOMPARE(BackgroundOf("LabWeb"), web_white ? QColor(Qt::white) : face);
  // The label paints its whole rectangle, not only behind its text.
  if (web_white) {
    auto* web = about_->findChild<QLabel*>(QStringLiteral("LabWeb"));
    const QImage shot = web->grab().toImage();
    QCOMPARE(QColor(shot.pixel(shot.width() - 1, 0)), QColor(Qt::white));
  }
}

void AboutWindowTest::links_data() {
  QTest::addColumn<QString>("label");
  QTest::addColumn<QUrl>("url");
  QTest::newRow("web address") << "LabWeb"
                               << QUrl(QStringLiteral("http://") +
                                       QString::fromUtf8(guishudi::ui::about::kWeb));
  QTest::newRow("e-mail address") << "LabMail"
                                  << QUrl(QStringLiteral("mailto:") +
                                          QString::fromUtf8(guishudi::ui::about::kEmail));
}

void AboutWindowTest::links() {
  QFETCH(QString, label);
  QFETCH(QUrl, url);

  QTest::mouseClick(about_->findChild<QLabel*>(label), Qt::LeftButton);

  QCOMPARE(urls_.opened, QList<QUrl>{url});
  QVERIFY(about_->isVisible());
}

void AboutWindowTest::helpBox() {
  QTest::mouseClick(about_->findChild<QPushButton*>(QStringLiteral("Button2")), Qt::LeftButton);

  QCOMPARE(presenter_.shown().size(), 1);
  const NoticePresenter::Box& box = presenter_.shown().front();
  QCOMPARE(box.caption, QStringLiteral("说明"));
  QCOMPARE(box.icon, QMessageBox::Information);
  QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  QVERIFY(!box.application_modal);
  QCOMPARE(
      box.text,
      QStringLiteral(
          "简要说明：\n"
          "1：此程序使用自己建立的数据格式，把手机归属地、邮编、区号、地名都集合在一个文件里。\n"
          "2：数据收集自互联网。\n"
          "3：手机号码至少要输入前7位才能查询。\n"
          "4：地名输入时，如果有省、市名，就用空格隔开。\n"));
  // The five lines as the window holds them, each ending in CR LF.
  QCOMPARE(TFrmAbout::HelpText().count(QStringLiteral("\r\n")), 5);
  QVERIFY(TFrmAbout::HelpText().endsWith(QStringLiteral("\r\n")));
  QVERIFY(about_->isVisible());
}

// Each help line fits the box's width whole, at any scale: the box grows
// to the widest line instead of leaving a word or two on a line of its own.
void AboutWindowTest::helpLinesUnwrapped() {
  NoticePresenter shown;
  shown.setRecording(true);
  TFrmAbout about(shown);
  about.show();
  QVERIFY(QTest::qWaitForWindowActive(&about));
  QStringList too_wide;
  int wrapped_height = 0;
  int whole_height = -1;
  QTimer::singleShot(0, this, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    const int room = label->contentsRect().width();
    const QFontMetricsF metrics(label->font());
    for (const QString& line : label->text().split(QLatin1Char('\n'))) {
      const qreal width = metrics.horizontalAdvance(line);
      if (width > room) too_wide << QStringLiteral("%1 > %2: %3").arg(width).arg(room).arg(line);
    }
    // Laid out in the label's width, the text is no taller than unwrapped.
    const QFontMetrics whole(label->font());
    wrapped_height =
        whole.boundingRect(QRect(0, 0, room, 10000), Qt::TextWordWrap, label->text()).height();
    whole_height = whole.boundingRect(QRect(0, 0, 100000, 10000), 0, label->text()).height();
    QTest::keyClick(box, Qt::Key_Return);
  });

  QTest::mouseClick(about.findChild<QPushButton*>(QStringLiteral("Button2")), Qt::LeftButton);

  QCOMPARE(shown.shown().size(), 1);
  QVERIFY2(too_wide.isEmpty(), qPrintable(too_wide.join(QLatin1Char('\n'))));
  QCOMPARE(wrapped_height, whole_height);
}

void AboutWindowTest::escapeDoesNothingCloseBoxCloses() {
  about_->hide();
  bool visible_after_escape = false;
  QTimer::singleShot(0, this, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != about_.get()) return;
    QTest::keyClick(modal, Qt::Key_Escape);
    visible_after_escape = modal->isVisible();
    modal->close();  // what the close box does
  });

  const int result = about_->exec();

  QVERIFY(visible_after_escape);
  QCOMPARE(result, int(QDialog::Rejected));
  QVERIFY(!about_->isVisible());
}

void AboutWindowTest::enterPressesOnlyTheFocusedButton() {
  auto* help = about_->findChild<QPushButton*>(QStringLiteral("Button2"));
  auto* ok = about_->findChild<QPushButton*>(QStringLiteral("Button1"));
  QVERIFY(!help->isDefault() && !ok->isDefault());
  // The OK button has the focus when the window opens.
  QCOMPARE(QApplication::focusWidget(), ok);

  help->setFocus();
  QTest::keyClick(help, Qt::Key_Return);
  QCOMPARE(presenter_.shown().size(), 1);
  QVERIFY(about_->isVisible());

  ok->setFocus();
  QTest::keyClick(ok, Qt::Key_Return);
  QVERIFY(!about_->isVisible());
  QCOMPARE(about_->result(), int(QDialog::Accepted));
}

void AboutWindowTest::textsFit() {
  for (const QLabel* label : about_->findChildren<QLabel*>()) {
    QVERIFY2(label->sizeHint().width() <= label->width(), qPrintable(label->objectName()));
    QVERIFY2(label->sizeHint().height() <= label->height(),
             qPrintable(
                 label->objectName() +
                 QStringLiteral(" %1 > %2").arg(label->sizeHint().height()).arg(label->height())));
    QVERIFY2(about_->rect().contains(label->geometry()), qPrintable(label->objectName()));
  }
  for (const QPushButton* button : about_->findChildren<QPushButton*>()) {
    QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) < button->width(),
             qPrintable(button->objectName()));
  }
}

QTEST_MAIN(AboutWindowTest)
#include "about_window_test.moc"
