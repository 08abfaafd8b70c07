// What a conversion writes: the layout byte for byte from either encoding,
// a database that answers, its notice, its owner and permissions.
#include "core/convert/converter.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <set>

#include "core/file/file_names.h"
#include "core/format/address_format.h"
#include "core/query/query.h"
#include "tests/support/converter_workspace.h"
#include "tests/support/gbk_text.h"
#include "tests/support/test_database.h"

namespace guishudi {
namespace {

using namespace std::string_literals;
using namespace test::convert;
using test::Gbk;
using test::Utf8;

TEST(ConvertDatabase, WritesTheLayoutByteForByte) {
  for (const bool with_old_database : {true, false}) {
    SCOPED_TRACE(with_old_database ? "replacing a database" : "the first database");
    Workspace w(with_old_database);
    w.WriteSources(kPrefixSource, kRegionSource);

    EXPECT_EQ(w.Convert(), ConvertResult::kConverted);
    EXPECT_EQ(w.Database(), ExpectedDatabase());
    EXPECT_EQ(w.notices, std::vector<Notice>{Success()});
    EXPECT_TRUE(w.db.Usable());
    EXPECT_EQ(w.Entries(), kConvertedEntries);
  }
}

// What a Linux editor saves converts to the same GBK database as what a
// Windows one does.
TEST(ConvertDatabase, Utf8SourcesGiveTheSameDatabase) {
  const std::string bom = "\xef\xbb\xbf";
  struct Case {
    std::string_view name;
    std::string prefixes;
    std::string regions;
  };
  const Case cases[] = {
      {"both UTF-8", Utf8(kPrefixSource), Utf8(kRegionSource)},
      {"both UTF-8 after a byte-order mark", bom + Utf8(kPrefixSource), bom + Utf8(kRegionSource)},
      {"one of each", kPrefixSource, Utf8(kRegionSource)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Workspace w;
    w.WriteSources(c.prefixes, c.regions);
    EXPECT_EQ(w.Convert(), ConvertResult::kConverted);
    EXPECT_EQ(w.Database(), ExpectedDatabase());
    EXPECT_EQ(w.notices, std::vector<Notice>{Success()});
  }
}

TEST(ConvertDatabase, TheNewDatabaseAnswersQueries) {
  Workspace w;
  w.WriteSources(kPrefixSource, kRegionSource);
  ASSERT_EQ(w.Convert(), ConvertResult::kConverted);

  struct Case {
    int mode;
    std::string_view input;
    std::string_view result;
  };
  const Case cases[] = {
      {0, "13000001234",
       "手机：13000001234\r\n地名：福建福州\r\n类型：全球通\r\n\r\n"
       "1：福建福州 邮编：350000 区号：0591\r\n2：福建 邮编：350000 区号：0598\r\n"},
      {0, "13000041234",
       "手机：13000041234\r\n地名：未知 \r\n类型：卡*类*型\r\n\r\n找不到符合的数据！"},
      // Beyond the seven prefixes of this source: unknown, not damaged.
      {0, "15999991234", "手机：15999991234\r\n地名：未知\r\n类型：未知\r\n\r\n找不到符合的数据！"},
      // An empty place name reads back as unknown, its type whole.
      {0, "13000051234",
       "手机：13000051234\r\n地名：未知\r\n类型：动感地带\r\n\r\n找不到符合的数据！"},
      {2, "361000", "1：福建厦门 邮编：361000 区号：0592\r\n"},
      {3, "0598", "1：福建 邮编：350000 区号：0598\r\n"},
      {3, "595", "1：福建泉州 邮编：362000 区号：0595\r\n"},
      {3, "10", "1：北京北京 邮编：100000 区号：010\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(Utf8(ResultOf(RunQuery(w.db, QueryModeOfIndex(c.mode), Gbk(c.input), true))),
              c.result);
  }
}

TEST(ConvertDatabase, AFullPrefixSourceFillsEveryEntry) {
  constexpr int kCount = format::kCompletePrefixCount;
  std::string prefixes = std::to_string(kCount) + "*\r\n";
  std::vector<test::Prefix> expected;
  for (int i = 0; i < kCount; ++i) {
    const std::int32_t prefix = *format::EntryPrefix(i);
    const std::string name = "P" + std::to_string(i);
    prefixes += std::to_string(prefix) + "*0*" + name + "*T\r\n";
    expected.push_back({name, "T"});
  }
  const std::vector<test::Region> regions = {{"P", "", 100000, 2}};
  Workspace w;
  w.WriteSources(prefixes, "1*\r\nP**100000*2\r\n");

  ASSERT_EQ(w.Convert(), ConvertResult::kConverted);
  EXPECT_EQ(w.Database(), test::BuildDatabase(expected, regions));
  for (const auto& [number, name] : {std::pair{"13000000000", "P0"},
                                     {"13999990000", "P99999"},
                                     {"15000000000", "P100000"},
                                     {"15999990000", "P199999"}}) {
    SCOPED_TRACE(number);
    const std::string header = Gbk("手机：") + number + "\r\n" + Gbk("地名：") + name + "\r\n" +
                               Gbk("类型：") + "T\r\n\r\n";
    EXPECT_EQ(ResultOf(RunQuery(w.db, QueryMode::kMobile, number, true)).substr(0, header.size()),
              header);
  }
}

TEST(ConvertDatabase, TheSuccessNoticeComesWithTheNewFileInPlace) {
  Workspace w;
  w.WriteSources(kPrefixSource, kRegionSource);
  std::string database_at_notice;
  std::set<std::string> entries_at_notice;
  ASSERT_EQ(w.Convert([&](const Notice&) {
    database_at_notice = w.Database();
    entries_at_notice = w.Entries();
  }),
            ConvertResult::kConverted);

  EXPECT_EQ(database_at_notice, ExpectedDatabase());
  EXPECT_EQ(entries_at_notice, kConvertedEntries);
  // Closed while converting, reopened only after the notice.
  EXPECT_EQ(w.open_at_notice, std::vector<bool>{false});
  EXPECT_TRUE(w.db.Usable());
}

// A query of the command line that opens the new database between its
// rename and the reopening holds it only for a moment: the window, which
// holds it alone, tries again and gets it back. The query ends at the
// first try again, where the program would wait.
TEST(ConvertDatabase, ReopensANewDatabaseThatAQueryHoldsForAMoment) {
  Workspace w;
  w.WriteSources(kPrefixSource, kRegionSource);
  DataFile query;
  int tries_again = 0;
  w.options.between_reopen_attempts = [&] {
    ++tries_again;
    query.Close();
  };
  ASSERT_EQ(w.Convert([&](const Notice&) {
    query = DataFile::Open(w.Path(files::kDatabase), DataFile::Lock::kShared);
    ASSERT_TRUE(query.Usable());
  }),
            ConvertResult::kConverted);
  EXPECT_EQ(tries_again, 1);
  EXPECT_TRUE(w.db.Usable());
}

// Run as root, the converter must not leave the owner of the database a
// file only root can open.
TEST(ConvertDatabase, KeepsTheOwnerOfTheOldDatabase) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows files have no POSIX owner and group";
#else
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another owner";
  Workspace w;
  w.WriteSources(kPrefixSource, kRegionSource);
  constexpr uid_t kOwner = 4242;
  constexpr gid_t kGroup = 4343;
  ASSERT_EQ(::chown(w.Path(files::kDatabase).c_str(), kOwner, kGroup), 0);
  ASSERT_EQ(::chmod(w.Path(files::kDatabase).c_str(), 0600), 0);

  ASSERT_EQ(w.Convert(), ConvertResult::kConverted);
  struct stat info {};
  ASSERT_EQ(::stat(w.Path(files::kDatabase).c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, kOwner);
  EXPECT_EQ(info.st_gid, kGroup);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  EXPECT_EQ(w.Database(), ExpectedDatabase());
#endif
}

TEST(ConvertDatabase, KeepsThePermissionsOfTheOldDatabase) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows files have no POSIX permission bits";
#else
  Workspace w;
  w.WriteSources(kPrefixSource, kRegionSource);
  ASSERT_EQ(::chmod(w.Path(files::kDatabase).c_str(), 0640), 0);

  ASSERT_EQ(w.Convert(), ConvertResult::kConverted);
  struct stat info {};
  ASSERT_EQ(::stat(w.Path(files::kDatabase).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
#endif
}

}  // namespace
}  // namespace guishudi
