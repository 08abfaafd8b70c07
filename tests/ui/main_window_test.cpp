// The main window driven as a user drives it: typing, clicking, pasting, the
// keyboard, the two questions before a conversion and its wait cursor, the
// database opened at start-up, missing, held by another copy, or rebuilt;
// and how it sits: centred, its radio captions with room to breathe.
#include <QCheckBox>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStringEncoder>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>

#include "core/convert/converter.h"
#include "core/file/data_file.h"
#include "core/file/file_names.h"
#include "core/file/window_lock.h"
#include "core/query/query.h"
#include "tests/support/test_database.h"
#include "tests/ui/ui_test_support.h"
#include "ui/GbkText.h"
#include "ui/NoticePresenter.h"
#include "ui/UntAbout.h"
#include "ui/UntMain.h"

using guishudi::test::QtGbk;
using guishudi::test::TempDir;
using guishudi::ui::NoticePresenter;
using guishudi::ui::TFrmAbout;
using guishudi::ui::TFrmMain;

namespace {

constexpr char kMobileNumber[] = "13000001234";

// Types text as a user would: ASCII through the keyboard, everything else
// through the input method, one character at a time.
void TypeText(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    if (c.unicode() < 0x80) {
      QTest::keyClick(widget, c.toLatin1());
    } else {
      QInputMethodEvent commit;
      commit.setCommitString(QString(c));
      QApplication::sendEvent(widget, &commit);
    }
  }
}

qsizetype GbkSize(const QString& text) {
  QStringEncoder encoder("GBK");
  return QByteArray(encoder.encode(text)).size();
}

// The region source of the small database, and its prefix source.
constexpr char kRegionSource[] =
    "3*region count\r\n"
    "福建*福州*350000*0591\r\n"
    "福建*厦门*361000*0592\r\n"
    "北京**100000*010\r\n";
constexpr char kPrefixSource[] =
    "2*prefix count\r\n"
    "1300000*1300000*福建福州*全球通\r\n"
    "1300001*1300001*未知*神州行\r\n";

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void query_data();
  void query();
  void queryNotice_data();
  void queryNotice();
  void missingDatabase();
  void secondCopyRefused();
  void startUpClearsAKilledConversion();
  void typedInputLimit_data();
  void typedInputLimit();
  void pastedInputLimit_data();
  void pastedInputLimit();
  void enterInFieldRunsNoQuery();
  void keysOnQueryButton_data();
  void keysOnQueryButton();
  void conversionStopsOnNo_data();
  void conversionStopsOnNo();
  void conversionThenQuery();
  void aboutWindowIsFreshEachTime();
  void frameCentredOnScreen();
  void radioCaptionsHaveRoom();
  void conversionShowsWaitCursor_data();
  void conversionShowsWaitCursor();

 private:
  // Writes the small database unless told not to, then opens the window on
  // the temporary directory and waits until it has the focus.
  void OpenWindow(bool with_database = true);
  void RunQuery(int mode, const QString& input, bool strict);

  template <typename T>
  T* Find(const char* name) {
    T* child = window_->findChild<T*>(QString::fromLatin1(name));
    if (child == nullptr) qFatal("no control %s", name);
    return child;
  }

  std::unique_ptr<TempDir> dir_;
  NoticePresenter presenter_;
  std::unique_ptr<TFrmMain> window_;
};

void MainWindowTest::init() {
  dir_ = std::make_unique<TempDir>();
  presenter_ = NoticePresenter();
  presenter_.setScripted(true);
}

void MainWindowTest::cleanup() {
  QVERIFY2(QApplication::activeModalWidget() == nullptr, "a modal window was left open");
  window_.reset();
  dir_.reset();
}

void MainWindowTest::OpenWindow(bool with_database) {
  if (with_database) {
    guishudi::test::WriteFile(dir_->File(guishudi::files::kDatabase),
                              guishudi::test::SmallDatabase());
  }
  const std::string app_dir = dir_->path();
  window_ = std::make_unique<TFrmMain>(presenter_, [app_dir] { return app_dir; });
  window_->show();
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

void MainWindowTest::RunQuery(int mode, const QString& input, bool strict) {
  QTest::mouseClick(Find<QRadioButton>(qPrintable(QStringLiteral("RgpStyleItem%1").arg(mode))),
                    Qt::LeftButton);
  auto* strict_box = Find<QCheckBox>("ChkAddress");
  if (strict_box->isChecked() != strict) QTest::mouseClick(strict_box, Qt::LeftButton);
  auto* field = Find<QLineEdit>("LedtInput");
  field->setFocus();
  field->selectAll();
  QTest::keyClick(field, Qt::Key_Delete);
  TypeText(field, input);
  QTest::mouseClick(Find<QPushButton>("BitBtn1"), Qt::LeftButton);
}

void MainWindowTest::query_data() {
  QTest::addColumn<int>("mode");
  QTest::addColumn<QString>("input");
  QTest::addColumn<bool>("strict");
  QTest::addColumn<QString>("expected");

  const QString header = QStringLiteral("手机：13000001234\n地名：福建福州\n类型：全球通\n\n");
  QTest::newRow("mobile number, strict: the city's own records")
      << 0 << kMobileNumber << true << guishudi::test::SmallDatabaseMobileResult();
  QTest::newRow("mobile number, not strict: every record of the province")
      << 0 << kMobileNumber << false
      << header + QStringLiteral(
                      "1：福建福州 邮编：350000 区号：0591\n"
                      "2：福建厦门 邮编：361000 区号：0592\n");
  QTest::newRow("mobile number with an unknown place")
      << 0 << "  1300001 " << true
      << QStringLiteral("手机：1300001\n地名：未知\n类型：神州行\n\n找不到符合的数据！");
  QTest::newRow("place name, province and city")
      << 1 << QStringLiteral("福建 厦门") << true
      << QStringLiteral("1：福建厦门 邮编：361000 区号：0592\n");
  QTest::newRow("postcode") << 2 << "100000" << true
                            << QStringLiteral("1：北京 邮编：100000 区号：010\n");
  QTest::newRow("area code written with its 0")
      << 3 << "0591" << true << QStringLiteral("1：福建福州 邮编：350000 区号：0591\n");
  QTest::newRow("postcode nobody has")
      << 2 << "999999" << true << QStringLiteral("找不到符合的数据！");
}

void MainWindowTest::query() {
  QFETCH(int, mode);
  QFETCH(QString, input);
  QFETCH(bool, strict);
  QFETCH(QString, expected);
  OpenWindow();
  auto* memo = Find<QPlainTextEdit>("MeoOut");
  memo->setPlainText(QStringLiteral("an earlier result"));

  RunQuery(mode, input, strict);

  QCOMPARE(memo->toPlainText(), expected);
  QVERIFY(presenter_.shown().isEmpty());
}

void MainWindowTest::queryNotice_data() {
  QTest::addColumn<int>("mode");
  QTest::addColumn<QString>("input");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<int>("icon");

  const QString title = guishudi::ui::ApplicationTitle();
  QTest::newRow("spaces only") << 2 << "   " << QStringLiteral("请输入要查询的数据！")
                               << QStringLiteral("先输入") << int(QMessageBox::Information);
  QTest::newRow("six digits: a plain notice")
      << 0 << "130000" << QStringLiteral("至少输入手机号码的前7位！") << title
      << int(QMessageBox::NoIcon);
  QTest::newRow("a prefix beginning 14")
      << 0 << "1400000" << QStringLiteral("请输入合理的手机号码，支持13、15开头的手机号码！")
      << QStringLiteral("输入错误") << int(QMessageBox::Warning);
}

void MainWindowTest::queryNotice() {
  QFETCH(int, mode);
  QFETCH(QString, input);
  QFETCH(QString, text);
  QFETCH(QString, caption);
  QFETCH(int, icon);
  OpenWindow();
  auto* memo = Find<QPlainTextEdit>("MeoOut");
  memo->setPlainText(QStringLiteral("an earlier result"));

  RunQuery(mode, input, true);

  QCOMPARE(presenter_.shown().size(), 1);
  const NoticePresenter::Box& box = presenter_.shown().front();
  QCOMPARE(box.text, text);
  QCOMPARE(box.caption, caption);
  QCOMPARE(int(box.icon), icon);
  QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  QCOMPARE(memo->toPlainText(), QStringLiteral("an earlier result"));
  // The click put the focus on the button; the notice sends it back.
  QCOMPARE(QApplication::focusWidget(), Find<QLineEdit>("LedtInput"));
}

void MainWindowTest::missingDatabase() {
  const std::string app_dir = dir_->path();
  window_ = std::make_unique<TFrmMain>(presenter_, [app_dir] { return app_dir; });

  // Told once, before the window shows.
  QCOMPARE(presenter_.shown().size(), 1);
  const NoticePresenter::Box& box = presenter_.shown().front();
  QCOMPARE(box.text, QStringLiteral("软件目录下缺少“address.dat”这个数据库，无法正常运行！"));
  QCOMPARE(box.caption, guishudi::ui::ApplicationTitle());
  QCOMPARE(box.icon, QMessageBox::NoIcon);
  QVERIFY(box.application_modal);
  QVERIFY(!window_->isVisible());

  window_->show();
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  QCOMPARE(QApplication::focusWidget(), Find<QLineEdit>("LedtInput"));
  // Queries do nothing at all now, not even the empty-input notice.
  RunQuery(0, QString(), true);
  RunQuery(0, kMobileNumber, true);
  QCOMPARE(presenter_.shown().size(), 1);
  QVERIFY(Find<QPlainTextEdit>("MeoOut")->toPlainText().isEmpty());
  // Closing has no handle to close and says nothing.
  QVERIFY(window_->close());
  QCOMPARE(presenter_.shown().size(), 1);
}

void MainWindowTest::secondCopyRefused() {
  const std::string path = dir_->File(guishudi::files::kDatabase);
  guishudi::test::WriteFile(path, guishudi::test::SmallDatabase());
  // The first copy of the program holds its lock, and the database as
  // every reader does.
  guishudi::WindowLock first_window;
  QVERIFY(first_window.HoldAsWindow(dir_->path()).ok());
  const guishudi::DataFile first_copy =
      guishudi::DataFile::Open(path, guishudi::DataFile::Lock::kShared);
  QVERIFY(first_copy.Usable());

  OpenWindow(/*with_database=*/false);

  // The database is there, only in use: not said to be missing.
  QCOMPARE(presenter_.shown().size(), 1);
  QCOMPARE(presenter_.shown().front().text,
           QStringLiteral("软件目录下的“address.dat”数据库正被另一个程序使用，暂时无法打开！"));
  RunQuery(0, kMobileNumber, true);
  QCOMPARE(presenter_.shown().size(), 1);
  QVERIFY(Find<QPlainTextEdit>("MeoOut")->toPlainText().isEmpty());
}

void MainWindowTest::startUpClearsAKilledConversion() {
  // What a conversion killed half-way leaves beside the database.
  guishudi::test::WriteFile(dir_->File(guishudi::files::kScratch), "left");
  guishudi::test::WriteFile(dir_->File(guishudi::files::kDatabaseTemp), "left");

  OpenWindow();

  // Beside the database, only the running window's lock.
  QCOMPARE(dir_->Entries(), (std::set<std::string>{std::string(guishudi::files::kDatabase),
                                                   std::string(guishudi::files::kWindowLock)}));
  QVERIFY(presenter_.shown().empty());
  RunQuery(0, kMobileNumber, true);
  QVERIFY(!Find<QPlainTextEdit>("MeoOut")->toPlainText().isEmpty());
}

void MainWindowTest::typedInputLimit_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("expected");

  const QString digits99 = QString(99, QLatin1Char('1'));
  const QString chinese49 = QString(49, QChar(u'中'));
  QTest::newRow("a hundredth digit is refused") << digits99 + "2" << digits99;
  QTest::newRow("a fiftieth Chinese character is refused")
      << chinese49 + QStringLiteral("文") << chinese49;
  QTest::newRow("a digit still fits after 49 Chinese characters")
      << chinese49 + "7" << chinese49 + "7";
  QTest::newRow("a Chinese character does not fit after 98 digits")
      << QString(98, QLatin1Char('1')) + QStringLiteral("中") + "9"
      << QString(98, QLatin1Char('1')) + "9";
}

void MainWindowTest::typedInputLimit() {
  QFETCH(QString, typed);
  QFETCH(QString, expected);
  OpenWindow();
  auto* field = Find<QLineEdit>("LedtInput");

  TypeText(field, typed);

  QCOMPARE(field->text(), expected);
  QVERIFY(GbkSize(field->text()) <= 99);
}

void MainWindowTest::pastedInputLimit_data() {
  QTest::addColumn<QString>("before");
  QTest::addColumn<int>("cursor");
  QTest::addColumn<QString>("clipboard");
  QTest::addColumn<QString>("expected");

  const QString digits95 = QString(95, QLatin1Char('1'));
  const QString chinese48 = QString(48, QChar(u'中'));
  QTest::newRow("digits: as many as fit") << digits95 << 95 << "23456789" << digits95 + "2345";
  QTest::newRow("Chinese: never half a character")
      << chinese48 << 48 << QStringLiteral("文字") << chinese48 + QStringLiteral("文");
  QTest::newRow("pasted in the middle: the text after the cursor stays")
      << "ab" << 1 << QString(120, QLatin1Char('x')) << "a" + QString(97, QLatin1Char('x')) + "b";
  QTest::newRow("nothing fits: the field stays as it was")
      << QString(99, QLatin1Char('1')) << 50 << "2" << QString(99, QLatin1Char('1'));
  QTest::newRow("a character GBK lacks: the paste is refused")
      << "123" << 3 << QStringLiteral("45\U0001F600") << "123";
}

void MainWindowTest::pastedInputLimit() {
  QFETCH(QString, before);
  QFETCH(int, cursor);
  QFETCH(QString, clipboard);
  QFETCH(QString, expected);
  OpenWindow();
  auto* field = Find<QLineEdit>("LedtInput");
  field->setText(before);
  field->setCursorPosition(cursor);
  QApplication::clipboard()->setText(clipboard);

  QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);

  QCOMPARE(field->text(), expected);
  // Pasted at the end, the field keeps what the core's own cut keeps, the
  // cut the command line makes of a TEXT.
  const std::optional<std::string> whole = guishudi::ui::ToGbk(before + clipboard);
  if (cursor == before.size() && whole) {
    const std::optional<std::string> kept = guishudi::ui::ToGbk(field->text());
    QVERIFY(kept && *kept == guishudi::CutToInputField(*whole));
  }
}

void MainWindowTest::enterInFieldRunsNoQuery() {
  OpenWindow();
  auto* field = Find<QLineEdit>("LedtInput");
  TypeText(field, kMobileNumber);

  QTest::keyClick(field, Qt::Key_Return);
  QTest::keyClick(field, Qt::Key_Enter, Qt::KeypadModifier);

  QVERIFY(Find<QPlainTextEdit>("MeoOut")->toPlainText().isEmpty());
  QVERIFY(presenter_.shown().isEmpty());
  QVERIFY(!Find<QPushButton>("BitBtn1")->isDefault());
}

void MainWindowTest::keysOnQueryButton_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier);
  QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
  QTest::newRow("Enter on the keypad") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
}

void MainWindowTest::keysOnQueryButton() {
  QFETCH(int, key);
  QFETCH(int, modifiers);
  OpenWindow();
  TypeText(Find<QLineEdit>("LedtInput"), kMobileNumber);
  auto* button = Find<QPushButton>("BitBtn1");
  button->setFocus();
  QSignalSpy clicks(button, &QPushButton::clicked);

  QTest::keyClick(button, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

  QCOMPARE(clicks.size(), 1);
  QCOMPARE(Find<QPlainTextEdit>("MeoOut")->toPlainText(),
           guishudi::test::SmallDatabaseMobileResult());
}

void MainWindowTest::conversionStopsOnNo_data() {
  QTest::addColumn<QList<int>>("answers");
  QTest::newRow("No to the first question") << QList<int>{QMessageBox::No};
  QTest::newRow("No to the second question") << QList<int>{QMessageBox::Yes, QMessageBox::No};
}

void MainWindowTest::conversionStopsOnNo() {
  QFETCH(QList<int>, answers);
  guishudi::test::WriteFile(dir_->File(guishudi::files::kRegionSource), QtGbk(kRegionSource));
  guishudi::test::WriteFile(dir_->File(guishudi::files::kPrefixSource), QtGbk(kPrefixSource));
  OpenWindow(/*with_database=*/false);
  presenter_.clearShown();
  for (int answer : answers) presenter_.setNextAnswer(QMessageBox::StandardButton(answer));

  QTest::mouseClick(Find<QToolButton>("SpeedButton1"), Qt::LeftButton);

  const QStringList questions = {
      QStringLiteral("请确认文本文件都齐全，并且输入无误，这样才能成功转换！"),
      QStringLiteral("确定要转换吗？")};
  QCOMPARE(presenter_.shown().size(), answers.size());
  for (qsizetype i = 0; i < answers.size(); ++i) {
    const NoticePresenter::Box& box = presenter_.shown().at(i);
    QCOMPARE(box.text, questions.at(i));
    QCOMPARE(box.caption, QStringLiteral("提示"));
    QCOMPARE(box.icon, QMessageBox::Information);
    QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(box.default_button, QMessageBox::No);
    QVERIFY(!box.application_modal);
  }
  QVERIFY(!guishudi::FileExists(dir_->File(guishudi::files::kDatabase)));
}

void MainWindowTest::conversionThenQuery() {
  OpenWindow(/*with_database=*/false);
  guishudi::test::WriteFile(dir_->File(guishudi::files::kRegionSource), QtGbk(kRegionSource));
  guishudi::test::WriteFile(dir_->File(guishudi::files::kPrefixSource), QtGbk(kPrefixSource));
  presenter_.clearShown();
  presenter_.setNextAnswer(QMessageBox::Yes);
  presenter_.setNextAnswer(QMessageBox::Yes);

  QTest::mouseClick(Find<QToolButton>("SpeedButton1"), Qt::LeftButton);

  QCOMPARE(presenter_.shown().size(), 3);
  const NoticePresenter::Box& done = presenter_.shown().back();
  QCOMPARE(done.text, QStringLiteral("数据转换成功，已保存到软件目录下的“address.dat”文件里！"));
  QCOMPARE(done.caption, QStringLiteral("完成"));
  QCOMPARE(done.icon, QMessageBox::Information);

  // No restart: the window reads the new database at once.
  RunQuery(0, kMobileNumber, true);
  QCOMPARE(Find<QPlainTextEdit>("MeoOut")->toPlainText(),
           guishudi::test::SmallDatabaseMobileResult());
  QCOMPARE(presenter_.shown().size(), 3);
}

void MainWindowTest::aboutWindowIsFreshEachTime() {
  OpenWindow();
  auto* about_button = Find<QToolButton>("SbtoAbout");
  // For each opening: the link label's colour as it opened, and after a hover.
  QList<QColor> opened;
  QList<QColor> hovered;
  const auto hover_and_close = [&] {
    auto* about = qobject_cast<TFrmAbout*>(QApplication::activeModalWidget());
    if (about == nullptr || !QTest::qWaitForWindowActive(about)) return;
    auto* web = about->findChild<QLabel*>(QStringLiteral("LabWeb"));
    opened << web->palette().color(web->backgroundRole());
    QTest::mouseMove(web, web->rect().center());
    hovered << web->palette().color(web->backgroundRole());
    QTest::mouseClick(about->findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
  };

  for (int opening = 0; opening < 2; ++opening) {
    QTimer::singleShot(0, this, hover_and_close);
    QTest::mouseClick(about_button, Qt::LeftButton);
  }

  const QColor face = window_->palette().color(QPalette::Window);
  QCOMPARE(opened, (QList<QColor>{face, face}));
  QCOMPARE(hovered, (QList<QColor>{Qt::white, Qt::white}));
  QVERIFY(window_->findChildren<TFrmAbout*>().isEmpty());
}

void MainWindowTest::frameCentredOnScreen() {
  OpenWindow();
  const QPoint off = window_->frameGeometry().center() - window_->screen()->geometry().center();
  QVERIFY2(std::abs(off.x()) <= 1 && std::abs(off.y()) <= 1,
           qPrintable(QStringLiteral("%1 pixels right, %2 down").arg(off.x()).arg(off.y())));
}

// Each caption ends clearly further from the next circle (or the group's
// frame) than it starts from its own, so that it reads as that circle's.
void MainWindowTest::radioCaptionsHaveRoom() {
  OpenWindow();
  auto* group = Find<QWidget>("RgpStyle");
  struct Item {
    int circle_left;
    int circle_right;
    int caption_left;
    int caption_right;
  };
  QList<Item> items;
  for (int i = 0; i < 4; ++i) {
    auto* item = Find<QRadioButton>(qPrintable(QStringLiteral("RgpStyleItem%1").arg(i)));
    QStyleOptionButton option;
    option.initFrom(item);
    option.text = item->text();
    const QStyle* style = item->style();
    const QRect circle = style->subElementRect(QStyle::SE_RadioButtonIndicator, &option, item);
    const QRect caption = style->subElementRect(QStyle::SE_RadioButtonContents, &option, item);
    const int caption_width = item->fontMetrics().horizontalAdvance(item->text());
    QVERIFY2(caption.left() + caption_width <= item->width(), qPrintable(item->text()));
    items.append({item->x() + circle.left(), item->x() + circle.right() + 1,
                  item->x() + caption.left(), item->x() + caption.left() + caption_width});
  }
  const int frame_inside = group->width() - 2;
  for (qsizetype i = 0; i < items.size(); ++i) {
    const int after_own = items[i].caption_left - items[i].circle_right;
    const int next = i + 1 < items.size() ? items[i + 1].circle_left : frame_inside;
    const int before_next = next - items[i].caption_right;
    QVERIFY2(after_own > 0 && before_next >= 2 * after_own,
             qPrintable(QStringLiteral("item %1: %2 pixels after its circle, %3 before the next")
                            .arg(i)
                            .arg(after_own)
                            .arg(before_next)));
  }
}

void MainWindowTest::conversionShowsWaitCursor_data() {
  QTest::addColumn<bool>("with_sources");
  QTest::addColumn<QString>("notice");  // how it begins
  QTest::newRow("converted") << true << QStringLiteral("数据转换成功");
  QTest::newRow("refused: a source is missing")
      << false << QStringLiteral("软件目录下没有“全国邮编与区号.txt”");
}

// The wait cursor is up while the conversion reads and writes its files,
// and gone again when its notice shows and after it.
void MainWindowTest::conversionShowsWaitCursor() {
  QFETCH(bool, with_sources);
  QFETCH(QString, notice);
  OpenWindow(/*with_database=*/false);
  if (with_sources) {
    guishudi::test::WriteFile(dir_->File(guishudi::files::kRegionSource), QtGbk(kRegionSource));
    guishudi::test::WriteFile(dir_->File(guishudi::files::kPrefixSource), QtGbk(kPrefixSource));
  }
  QList<int> cursors_at_file_calls;
  guishudi::ConvertOptions options;
  options.pause = std::chrono::milliseconds(0);
  options.allow_call = [&](guishudi::FileCall) {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    cursors_at_file_calls << (cursor != nullptr ? int(cursor->shape()) : -1);
    return true;
  };
  window_->setConvertOptions(options);
  // The questions answered in advance, the notice shown for real.
  presenter_.setScripted(false);
  presenter_.setRecording(true);
  presenter_.setNextAnswer(QMessageBox::Yes);
  presenter_.setNextAnswer(QMessageBox::Yes);
  bool wait_cursor_over_notice = true;
  QString shown;
  QTimer::singleShot(0, this, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    wait_cursor_over_notice = QGuiApplication::overrideCursor() != nullptr;
    shown = box->text();
    QTest::keyClick(box, Qt::Key_Return);
  });

  QTest::mouseClick(Find<QToolButton>("SpeedButton1"), Qt::LeftButton);

  QVERIFY2(shown.startsWith(notice), qPrintable(shown));
  QVERIFY(!wait_cursor_over_notice);
  QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
  if (with_sources) {
    QVERIFY(!cursors_at_file_calls.isEmpty());
    QCOMPARE(cursors_at_file_calls, QList<int>(cursors_at_file_calls.size(), Qt::WaitCursor));
  }
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
