// The command line's own messages follow the user's locale: Chinese under
// zh_CN, English under C and en, and the window's fixed texts the same
// under both.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/test_database.h"

namespace guishudi::cli {
namespace {

const std::string kCli = GUISHUDI_CLI_PATH;

// Sets the locale variables a child is started with for as long as it
// lives, and puts back what the test's own environment had.
class LocaleForChildren {
 public:
  explicit LocaleForChildren(const char* locale) {
    for (const char* name : kNames) saved_.push_back(Get(name));
    ::unsetenv("LANGUAGE");
    ::unsetenv("LC_MESSAGES");
    ::unsetenv("LANG");
    ::setenv("LC_ALL", locale, 1);
  }
  ~LocaleForChildren() {
    for (std::size_t i = 0; i < std::size(kNames); ++i) {
      if (saved_[i]) {
        ::setenv(kNames[i], saved_[i]->c_str(), 1);
      } else {
        ::unsetenv(kNames[i]);
      }
    }
  }
  LocaleForChildren(const LocaleForChildren&) = delete;
  LocaleForChildren& operator=(const LocaleForChildren&) = delete;

 private:
  static constexpr const char* kNames[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
  static std::optional<std::string> Get(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
  }
  std::vector<std::optional<std::string>> saved_;
};

struct Case {
  const char* locale;
  std::string_view usage_hint;  // what a wrong command line ends with
};

TEST(TranslationTest, MessagesFollowTheLocale) {
  const Case cases[] = {
      {"zh_CN.UTF-8", "运行“guishudi-cli --help”查看更多说明。\n"},
      {"C", "Run 'guishudi-cli --help' for more.\n"},
      {"C.UTF-8", "Run 'guishudi-cli --help' for more.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    const LocaleForChildren locale(c.locale);
    const test::Exit run = test::RunProgram(kCli, {"query", "nonsense", "1"});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.err.ends_with(c.usage_hint)) << run.err;
  }
}

// The system's own reason comes in the user's language too, as UTF-8
// whatever character set the locale names: never as question marks.
TEST(TranslationTest, TheSystemsReasonIsReadable) {
  test::TempDir dir;
  test::WriteFile(dir.File("address.dat"),
                  test::BuildDatabase({test::Prefix{"\xb1\xb1\xbe\xa9", {}}},  // 北京
                                      {test::Region{"\xb1\xb1\xbe\xa9", "", 100000, 10}}));
  const LocaleForChildren locale("zh_CN.UTF-8");
  const test::Exit run =
      test::RunProgram(kCli, {"--dir", dir.path(), "export", "table", "/nonexistent/t.csv"});
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.err.find("没有那个文件或目录"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find('?'), std::string::npos) << run.err;
}

// The window's notice stays the window's words in every language; only the
// command line's own line beside it changes.
TEST(TranslationTest, TheWindowsWordsStayAsTheyAre) {
  test::TempDir dir;
  const struct {
    const char* locale;
    std::string hint;
  } cases[] = {
      {"zh_CN.UTF-8", "guishudi-cli: " + dir.path() + " 中没有 address.dat；"},
      {"C", "guishudi-cli: there is no address.dat in " + dir.path() + ";"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    const LocaleForChildren set(c.locale);
    const test::Exit run = test::RunProgram(kCli, {"--dir", dir.path(), "query", "mobile", "1"});
    EXPECT_EQ(run.status, 3);
    EXPECT_TRUE(
        run.err.starts_with("软件目录下缺少“address.dat”这个数据库，无法正常运行！\n" + c.hint))
        << run.err;
  }
}

}  // namespace
}  // namespace guishudi::cli
