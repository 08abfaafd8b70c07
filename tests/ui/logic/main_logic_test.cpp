// The main window's logic with no window at all: a fake face records what
// each handler made it do (boxes, focus, memo, wait cursor), as text.
#include "ui/logic/main_logic.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "codec/encoding_rules.h"
#include "core/file/file_names.h"
#include "core/file/window_lock.h"
#include "core/query/query.h"
#include "tests/support/gbk_text.h"
#include "tests/support/test_database.h"

namespace guishudi::ui::logic {
namespace {

using test::Gbk;
using test::Utf8;
using Events = std::vector<std::string>;

// Each recording call appends one line to the same list, so comparing events checks the order of
// the calls as well as their content. The getters leave no trace.
class FakeView : public MainView {
 public:
  // What the controls hold; input nothing when it is not GBK.
  std::optional<std::string> input = std::string();
  int mode = 0;
  bool strict = true;
  std::string memo;
  // false: the face cannot show the texts it is given (not GBK).
  bool texts_convert = true;
  // The answers to the questions, in turn; No once they run out.
  std::deque<bool> answers;
  bool busy = false;
  Events events;

  std::optional<std::string> InputText() const override { return input; }
  int ModeIndex() const override { return mode; }
  bool StrictMatch() const override { return strict; }
  // A refusal comes before anything is stored, so neither the memo nor the event list changes. The
  // test of unshowable texts relies on this to see nothing but the errors and the focus.
  bool SetResultText(std::string_view gbk) override {
    if (!texts_convert) return false;
    memo = std::string(gbk);
    events.push_back("memo");
    return true;
  }
  void FocusInput() override { events.push_back("focus"); }
  // A plain notice is recorded by its text alone; any other gets " | " and its caption. An
  // expected string without the bar therefore also checks that the notice was plain.
  bool ShowNotice(const Notice& notice) override {
    if (!texts_convert) return false;
    events.push_back("notice " + Utf8(notice.text) +
                     (notice.plain() ? std::string() : " | " + Utf8(notice.caption)));
    return true;
  }
  // The question is recorded before it is answered, so one answered No still shows in the events.
  // With no answers queued the result is No, and a conversion a test did not plan for stops there.
  bool Confirm(const Question& question) override {
    events.push_back("question " + Utf8(question.text) + " | " + Utf8(question.caption));
    const bool yes = !answers.empty() && answers.front();
    if (!answers.empty()) answers.pop_front();
    return yes;
  }
  void ShowError(std::string_view utf8_message) override {
    events.push_back("error " + std::string(utf8_message));
  }
  // The flag is kept beside the event so that code running in the middle of a conversion can read
  // the state at that moment; the events alone show only the order afterwards.
  void SetBusy(bool on) override {
    busy = on;
    events.push_back(on ? "busy" : "idle");
  }
  void OpenAbout() override { events.push_back("about"); }
};

const std::string kMissingDatabase = "notice 软件目录下缺少“address.dat”这个数据库，无法正常运行！";
const std::string kSourcesQuestion =
    "question 请确认文本文件都齐全，并且输入无误，这样才能成功转换！ | 提示";
const std::string kConvertQuestion = "question 确定要转换吗？ | 提示";

class MainLogicTest : public ::testing::Test {
 protected:
  // The small database of the window tests: 1300000 福建福州 全球通, and
  // the regions 福州, 厦门 and 北京.
  void WriteDatabase() {
    // Area codes are stored as numbers, without their leading 0: 591 here is shown as 0591 in a
    // result, and 10 as 010.
    test::WriteFile(dir_.File(files::kDatabase),
                    test::BuildDatabase({{Gbk("福建福州"), Gbk("全球通")}},
                                        {{Gbk("福建"), Gbk("福州"), 350000, 591},
                                         {Gbk("福建"), Gbk("厦门"), 361000, 592},
                                         {Gbk("北京"), "", 100000, 10}}));
  }
  void WriteSources() {
    test::WriteFile(dir_.File(files::kRegionSource),
                    Gbk("2*region count\r\n福建*福州*350000*0591\r\n北京**100000*010\r\n"));
    test::WriteFile(dir_.File(files::kPrefixSource),
                    Gbk("1*prefix count\r\n1300000*1300000*福建福州*全球通\r\n"));
  }
  // Creates the logic on the directory, as the window's creation does.
  MainLogic& Create(bool with_dir = true) {
    const std::optional<std::string> dir =
        with_dir ? std::optional<std::string>(dir_.path()) : std::nullopt;
    // Calling emplace destroys an earlier logic before it builds the new one, so a test may call
    // Create once per case. The lambda copies dir because that local is gone once Create returns.
    logic_.emplace(view_, [dir] { return dir; });
    logic_->FormCreate();
    return *logic_;
  }
  // The three controls are set before the click because the handler reads them from the face. The
  // input is converted first, as the face hands out GBK bytes and not UTF-8.
  void Query(int mode, const std::string& input_utf8, bool strict = true) {
    view_.mode = mode;
    view_.input = Gbk(input_utf8);
    view_.strict = strict;
    logic_->BitBtn1Click();
  }

  test::TempDir dir_;
  FakeView view_;
  // Declared last and so destroyed first: the logic works on view_ and on a file inside dir_, and
  // both must outlive it.
  std::optional<MainLogic> logic_;
};

TEST_F(MainLogicTest, StartUp) {
  struct Case {
    std::string_view name;
    bool database;
    bool with_dir;
    bool held_by_another_copy;
    Events events;
  };
  const Case cases[] = {
      {"database there", true, true, false, {}},
      {"database missing", false, true, false, {kMissingDatabase}},
      {"no program directory", true, false, false, {kMissingDatabase}},
      {"held by a conversion",
       true,
       true,
       true,
       {"notice 软件目录下的“address.dat”数据库正被另一个程序使用，暂时无法打开！"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    if (c.database) {
      test::WriteFile(dir.File(files::kDatabase),
                      test::BuildDatabase({{Gbk("福建福州"), Gbk("全球通")}},
                                          {{Gbk("福建"), Gbk("福州"), 350000, 591}}));
    }
    // What a conversion killed half-way leaves beside the database.
    test::WriteFile(dir.File(files::kScratch), "left");
    std::optional<DataFile> first_copy;
    if (c.held_by_another_copy) first_copy = DataFile::Open(dir.File(files::kDatabase));
    FakeView view;
    const std::optional<std::string> path =
        c.with_dir ? std::optional<std::string>(dir.path()) : std::nullopt;
    MainLogic logic(view, [path] { return path; });

    logic.FormCreate();

    EXPECT_EQ(view.events, c.events);
    EXPECT_EQ(dir.Entries().count(std::string(files::kScratch)), c.with_dir ? 0U : 1U);
    // Showing the window puts the focus into the input field.
    view.events.clear();
    logic.FormShow();
    EXPECT_EQ(view.events, Events{"focus"});
  }
}

TEST_F(MainLogicTest, QueryButton) {
  struct Case {
    std::string_view name;
    int mode;
    std::string input;  // UTF-8
    Events events;
    std::string memo;  // UTF-8, when the memo is written
  };
  // An empty memo text means that the handler must not write the memo at all. The rows with a
  // notice also expect the focus to return to the field, while a successful query leaves the focus
  // alone.
  const Case cases[] = {
      {"mobile number",
       0,
       "13000001234",
       {"memo"},
       "手机：13000001234\r\n地名：福建福州\r\n类型：全球通\r\n\r\n"
       "1：福建福州 邮编：350000 区号：0591\r\n"},
      {"postcode", 2, "100000", {"memo"}, "1：北京 邮编：100000 区号：010\r\n"},
      {"no mode checked reads as the mobile lookup",
       -1,
       "130000",
       {"notice 至少输入手机号码的前7位！", "focus"},
       ""},
      {"spaces only: the notice, then the focus back",
       1,
       "   ",
       {"notice 请输入要查询的数据！ | 先输入", "focus"},
       ""},
      {"six digits: a plain notice",
       0,
       "130000",
       {"notice 至少输入手机号码的前7位！", "focus"},
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteDatabase();
    Create();
    view_.events.clear();
    view_.memo.clear();

    Query(c.mode, c.input);

    EXPECT_EQ(view_.events, c.events);
    // The memo was cleared before the query, so an empty expectation proves that nothing was
    // written. Otherwise the UTF-8 text is converted, since the memo holds GBK.
    EXPECT_EQ(view_.memo, c.memo.empty() ? std::string() : Gbk(c.memo));
    // Gives the file back before the next round writes it again at the same path and opens it
    // anew.
    logic_->FormClose();
  }
}

TEST_F(MainLogicTest, QueryTextsTheFaceCannotShow) {
  WriteDatabase();
  Create();
  view_.events.clear();

  // Three clicks follow, each with its own failure: input that cannot be converted, a result the
  // face refuses, and a notice the face refuses.
  view_.input = std::nullopt;  // a character GBK lacks
  logic_->BitBtn1Click();
  view_.texts_convert = false;
  Query(0, "13000001234");
  // Spaces would bring the empty-input notice. The face refuses that too, so the error takes its
  // place, and the focus still returns to the field, which is why only this click adds "focus".
  Query(0, "  ");

  EXPECT_EQ(view_.events, (Events{"error 输入的文字含有GBK编码以外的字符，无法查询",
                                  "error 数据库中的文字不是有效的GBK编码，无法显示",
                                  "error 数据库中的文字不是有效的GBK编码，无法显示", "focus"}));
  EXPECT_TRUE(view_.memo.empty());
}

TEST_F(MainLogicTest, WithoutDatabaseQueriesDoNothing) {
  Create();
  ASSERT_EQ(view_.events, Events{kMissingDatabase});
  view_.events.clear();

  // With a database open, empty input brings a notice. Here it brings nothing, so the missing
  // database is noticed before the input is judged.
  Query(0, "");
  Query(0, "13000001234");
  logic_->FormClose();  // no handle to close

  EXPECT_TRUE(view_.events.empty());
}

TEST_F(MainLogicTest, ClosingGivesTheDatabaseBack) {
  WriteDatabase();
  Create();
  logic_->FormClose();

  // Another copy may open it now.
  EXPECT_TRUE(DataFile::Open(dir_.File(files::kDatabase)).Usable());
  // The handle opened just above was a temporary and is closed again by now. The silence of the
  // next query therefore comes from the logic being closed, not from the file being in use.
  view_.events.clear();
  Query(0, "13000001234");
  EXPECT_TRUE(view_.events.empty());
}

// The window reads as every reader does, beside the command line and the
// library, but keeps a second window and every other writer out for as
// long as it runs, with or without a database.
TEST_F(MainLogicTest, ReadersShareTheDatabaseWhileTheWindowKeepsWritersOut) {
  for (const bool with_database : {true, false}) {
    SCOPED_TRACE(with_database ? "with a database" : "without one");
    test::TempDir dir;
    const std::string database = dir.File(files::kDatabase);
    if (with_database) {
      test::WriteFile(database, test::BuildDatabase({{Gbk("福建福州"), Gbk("全球通")}},
                                                    {{Gbk("福建"), Gbk("福州"), 350000, 591}}));
    }
    FakeView view;
    MainLogic window(view, [&] { return std::optional<std::string>(dir.path()); });
    window.FormCreate();
    EXPECT_EQ(view.events, with_database ? Events{} : Events{kMissingDatabase});

    // A reader answers beside it.
    EXPECT_EQ(DataFile::Open(database, DataFile::Lock::kShared).Usable(), with_database);
    // A writer is refused: by the database's lock, and by the window's own
    // where there is no database to lock.
    EXPECT_FALSE(DataFile::Open(database, DataFile::Lock::kExclusive).Usable());
    WindowLock writer;
    EXPECT_EQ(writer.HoldAsWriter(dir.path()).kind, FileError::Kind::kInUse);
    // A second window is told the database is in use, and runs without it.
    FakeView second_view;
    MainLogic second(second_view, [&] { return std::optional<std::string>(dir.path()); });
    second.FormCreate();
    EXPECT_EQ(second_view.events,
              Events{"notice 软件目录下的“address.dat”数据库正被另一个程序使用，暂时无法打开！"});
    second_view.events.clear();
    second_view.input = std::string("13000001234");
    second.BitBtn1Click();
    EXPECT_TRUE(second_view.events.empty());
    second.FormClose();
    // Its closing gave back nothing of the first window's.
    EXPECT_EQ(writer.HoldAsWriter(dir.path()).kind, FileError::Kind::kInUse);

    // Once the window is closed, a writer may go on, and no lock file stays.
    window.FormClose();
    EXPECT_TRUE(writer.HoldAsWriter(dir.path()).ok());
    writer.Release();
    EXPECT_EQ(dir.Entries().count(std::string(files::kWindowLock)), 0U);
  }
}

TEST_F(MainLogicTest, Conversion) {
  struct Case {
    std::string_view name;
    std::deque<bool> answers;
    bool sources;
    bool with_dir;
    Events events;
    bool writable = true;  // whether the program directory may be written
  };
  const std::string not_writable =
      "notice 软件目录不可写，无法在这里转换数据库。请把 address.txt、全国邮编与区号.txt 和 "
      "address_ext.txt 复制到您自己的目录，在那里运行“guishudi-cli --dir 目录 convert”；"
      "或者以有写入权限的用户运行本软件。原来的“address.dat”没有改动！ | 错误";
  const std::string converted =
      "notice 数据转换成功，已保存到软件目录下的“address.dat”文件里！ | 完成";
  const std::string no_region_source =
      "notice 软件目录下没有“全国邮编与区号.txt”这个数据文件，无法转换！";
  const Case cases[] = {
      {"No to the first question", {false}, true, true, {kSourcesQuestion}},
      {"No to the second question",
       {true, false},
       true,
       true,
       {kSourcesQuestion, kConvertQuestion}},
      {"converted, the wait cursor gone before the notice",
       {true, true},
       true,
       true,
       {kSourcesQuestion, kConvertQuestion, "busy", "idle", converted}},
      {"refused: a source missing",
       {true, true},
       false,
       true,
       {kSourcesQuestion, kConvertQuestion, "busy", "idle", no_region_source}},
      {"no program directory: nowhere to look for the sources",
       {true, true},
       true,
       false,
       {kMissingDatabase, kSourcesQuestion, kConvertQuestion, no_region_source}},
      {"a program directory that may not be written (a system install): said at once, "
       "nothing tried",
       {true, true},
       true,
       true,
       {kSourcesQuestion, kConvertQuestion, not_writable},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    if (c.sources) {
      test::WriteFile(dir.File(files::kRegionSource),
                      Gbk("1*region count\r\n福建*福州*350000*0591\r\n"));
      test::WriteFile(dir.File(files::kPrefixSource),
                      Gbk("1*prefix count\r\n1300000*1300000*福建福州*全球通\r\n"));
    }
    FakeView view;
    view.answers = c.answers;
    const std::optional<std::string> path =
        c.with_dir ? std::optional<std::string>(dir.path()) : std::nullopt;
    MainLogic logic(view, [path] { return path; });
    std::vector<bool> busy_at_file_calls;
    ConvertOptions options;
    options.pause = std::chrono::milliseconds(0);
    options.allow_call = [&](FileCall) {
      busy_at_file_calls.push_back(view.busy);
      return true;
    };
    logic.setConvertOptions(options);
    logic.setDirectoryWritable([&](const std::string& asked) {
      EXPECT_EQ(asked, dir.path());
      return c.writable;
    });
    logic.FormCreate();
    if (c.with_dir) view.events.clear();  // the missing database at start-up

    logic.SpeedButton1Click();

    // Later notices may add to the success notice; its start is what counts.
    ASSERT_EQ(view.events.size(), c.events.size());
    for (std::size_t i = 0; i < c.events.size(); ++i) {
      EXPECT_EQ(view.events[i].substr(0, c.events[i].size()), c.events[i]) << i;
    }
    EXPECT_FALSE(view.busy);
    if (!c.writable) {
      EXPECT_TRUE(busy_at_file_calls.empty());
    }
    // Every file call of the conversion made under the wait cursor.
    EXPECT_EQ(busy_at_file_calls, std::vector<bool>(busy_at_file_calls.size(), true));
    if (c.events.back() == converted) {
      EXPECT_FALSE(busy_at_file_calls.empty());
      // No restart: the new database answers at once.
      view.events.clear();
      view.mode = 0;
      view.input = "13000001234";
      logic.BitBtn1Click();
      EXPECT_EQ(view.events, Events{"memo"});
    }
  }
}

TEST_F(MainLogicTest, AboutButtonOpensTheAboutWindow) {
  WriteDatabase();
  Create();
  logic_->SbtoAboutClick();
  EXPECT_EQ(view_.events, Events{"about"});
}

// The expected excess is the number of characters to take away just before the cursor so that the
// text fits into 99 GBK bytes: 0 when it fits already, nothing when even removing all of them
// would not be enough.
TEST(InputExcessTest, CutsTheEditsTail) {
  struct Case {
    std::string_view name;
    std::string text;  // UTF-8, after the edit
    // Counted in characters, not bytes: after 50 Chinese characters it is 50, though they take 100
    // bytes.
    std::size_t cursor;
    std::optional<std::size_t> excess;
  };
  const std::string digits99(99, '1');
  std::string chinese48;
  for (int i = 0; i < 48; ++i) chinese48 += "中";
  // An ASCII character takes one byte and a Chinese one two. The paste in the middle makes 1 + 120
  // + 1 = 122 bytes, so 23 of the x must go to leave 99. After 98 digits a Chinese character makes
  // 100, and removing it leaves 98, not 99.
  const Case cases[] = {
      {"99 digits fit", digits99, 99, 0},
      {"a hundredth digit goes", digits99 + "2", 100, 1},
      {"a fiftieth Chinese character goes", chinese48 + "中文", 50, 1},
      {"a digit still fits after 49 Chinese characters", chinese48 + "中7", 50, 0},
      {"a Chinese character does not fit after 98 digits", std::string(98, '1') + "中", 99, 1},
      {"a paste loses its tail, never half a character", chinese48 + "文字", 50, 1},
      {"pasted in the middle: the text after the cursor stays", "a" + std::string(120, 'x') + "b",
       121, 23},
      {"a digit typed into a full field goes again", "1" + std::string(1, '2') + digits99.substr(1),
       2, 1},
      {"too long even without what is before the cursor", std::string(120, 'x'), 0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string gbk = Gbk(c.text);
    const std::optional<std::size_t> excess = InputExcess(gbk, c.cursor);
    EXPECT_EQ(excess, c.excess);
  }
}

// Typed or pasted at the end, the field keeps what the core's own cut of a
// text keeps, the cut the command line makes.
TEST(InputExcessTest, AtTheEndKeepsTheCoresCut) {
  // These take 150, 101, 102 and 66 bytes, so 51, 1, 2 and 0 characters must go. In the third,
  // dropping one Chinese character still leaves 100 bytes, so the second goes as well.
  for (const std::string& utf8 : {std::string(150, '7'), std::string(97, '1') + "中文",
                                  std::string(98, '1') + "中文", std::string(60, 'x') + "中文字"}) {
    SCOPED_TRACE(utf8);
    const std::string gbk = Gbk(utf8);
    std::vector<std::size_t> widths;
    // The step reads the width just pushed, so the walk moves from one character's first byte to
    // the next and never starts inside a pair.
    for (std::size_t at = 0; at < gbk.size(); at += widths.back()) {
      widths.push_back(codec::GbkCharacterWidth(gbk[at]));
    }
    const std::optional<std::size_t> excess = InputExcess(gbk, widths.size());
    ASSERT_TRUE(excess.has_value());
    std::size_t kept = gbk.size();
    // Takes the widths off from the last character backwards, turning a count of characters into a
    // byte length: for 98 digits and two Chinese characters, 102 - 2 - 2 = 98.
    for (std::size_t i = 0; i < *excess; ++i) kept -= widths[widths.size() - 1 - i];
    EXPECT_EQ(gbk.substr(0, kept), CutToInputField(gbk));
  }
}

}  // namespace
}  // namespace guishudi::ui::logic
