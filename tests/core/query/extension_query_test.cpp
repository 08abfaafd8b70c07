// The mobile lookup on a database with the extension for 140-149 and
// 160-199: every prefix from 1300000 to 1999999 answered, the rest refused
// with a notice that says so, and damage in the extension costing only the
// prefixes that need it.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "core/format/address_extension.h"
#include "core/format/extension_texts.h"
#include "core/format/gbk_texts.h"
#include "core/query/common_notices.h"
#include "core/query/extension_reader.h"
#include "core/query/query.h"
#include "core/query/query_session.h"
#include "tests/support/gbk_text.h"
#include "tests/support/mobile_result.h"
#include "tests/support/test_database.h"

namespace guishudi {
namespace {

using test::MobileResultHeader;

using test::Gbk;

constexpr QueryMode kMobile = QueryMode::kMobile;
constexpr QueryMode kPlace = QueryMode::kPlaceName;

const std::vector<test::Region> kRegions = {
    {Gbk("福建"), Gbk("福州"), 350000, 591},
    {Gbk("北京"), "", 100000, 10},
    {Gbk("广东"), Gbk("广州"), 510000, 20},
};

std::vector<test::Prefix> BasePrefixes() {
  return {{Gbk("福建福州"), Gbk("全球通")}};  // 1300000; the rest unknown
}

const test::ExtensionPrefixes kExtension = {
    {1400000, {Gbk("福建福州"), Gbk("中国联通")}}, {1499999, {std::nullopt, Gbk("中国移动")}},
    {1861234, {Gbk("北京市"), Gbk("中国联通")}},   {1861235, {Gbk("广东广州"), std::nullopt}},
    {1999999, {std::nullopt, Gbk("中国电信")}},
};

std::string ExtendedDatabase() {
  return test::BuildExtendedDatabase(BasePrefixes(), kRegions, kExtension);
}

// Where the extension starts in ExtendedDatabase().
std::size_t ExtensionStart() { return test::BuildDatabase(BasePrefixes(), kRegions).size(); }

Notice BadMobile(std::string_view text) {
  return {std::string(text), std::string(gbk::kBadMobileCaption), NoticeIcon::kWarning};
}

class ExtensionQueryTest : public ::testing::Test {
 protected:
  void Open(const std::string& image) {
    db_.Close();
    test::WriteFile(dir_.File("address.dat"), image);
    db_ = DataFile::Open(dir_.File("address.dat"));
    ASSERT_TRUE(db_.Usable());
  }

  // The single query's outcome, checked to be the batch session's too.
  QueryOutcome Run(QueryMode mode, const std::string& input) {
    const QueryOutcome outcome = RunQuery(db_, mode, input, /*strict=*/true);
    QuerySession session(db_);
    const QueryOutcome batch = session.Ask(mode, input, /*strict=*/true).Outcome();
    EXPECT_EQ(batch.kind, outcome.kind);
    EXPECT_EQ(batch.text, outcome.text);
    EXPECT_EQ(batch.notice, outcome.notice);
    return outcome;
  }

  void ExpectResult(QueryMode mode, const std::string& input, const std::string& utf8) {
    const QueryOutcome outcome = Run(mode, input);
    ASSERT_EQ(outcome.kind, QueryOutcome::Kind::kResult) << test::Readable(outcome.notice.text);
    EXPECT_TRUE(test::SameGbk(outcome.text, Gbk(utf8)));
  }

  void ExpectNotice(QueryMode mode, const std::string& input, const Notice& notice) {
    const QueryOutcome outcome = Run(mode, input);
    ASSERT_EQ(outcome.kind, QueryOutcome::Kind::kNotice) << test::Readable(outcome.text);
    EXPECT_TRUE(test::SameGbk(outcome.notice.text, notice.text));
    EXPECT_EQ(outcome.notice.caption, notice.caption);
    EXPECT_EQ(outcome.notice.icon, notice.icon);
  }

  test::TempDir dir_;
  DataFile db_;
};

TEST_F(ExtensionQueryTest, EveryBlockFrom13To19IsAnsweredAtItsEdges) {
  Open(ExtendedDatabase());
  EXPECT_EQ(ProbeExtension(db_).status, FileError::kOk);
  EXPECT_TRUE(ProbeExtension(db_).present);
  struct Case {
    std::string input;
    std::string expected;  // UTF-8
  };
  const Case cases[] = {
      {"14000001234", MobileResultHeader("14000001234", "福建福州", "中国联通") +
                          "1：福建福州 邮编：350000 区号：0591\r\n"},
      {"1499999", MobileResultHeader("1499999", "未知", "中国移动") + "找不到符合的数据！"},
      {"1600000", MobileResultHeader("1600000", "未知", "未知") + "找不到符合的数据！"},
      {" 18612345678 ", MobileResultHeader("18612345678", "北京市", "中国联通") +
                            "1：北京 邮编：100000 区号：010\r\n"},
      {"18612356789", MobileResultHeader("18612356789", "广东广州", "未知") +
                          "1：广东广州 邮编：510000 区号：020\r\n"},
      {"1861236", MobileResultHeader("1861236", "未知", "未知") + "找不到符合的数据！"},
      {"19999999999", MobileResultHeader("19999999999", "未知", "中国电信") + "找不到符合的数据！"},
      // The plain blocks answer as they always have.
      {"1300000", MobileResultHeader("1300000", "福建福州", "全球通") +
                      "1：福建福州 邮编：350000 区号：0591\r\n"},
      {"1599999", MobileResultHeader("1599999", "未知", "未知") + "找不到符合的数据！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    ExpectResult(kMobile, c.input, c.expected);
  }
}

TEST_F(ExtensionQueryTest, OutsideEveryBlockTheNoticeNamesWhatTheFileAnswers) {
  struct Case {
    std::string_view name;
    std::string image;
    std::string input;
    std::string_view text;
  };
  const std::string plain = test::BuildDatabase(BasePrefixes(), kRegions);
  const Case cases[] = {
      {"below 13, extended", ExtendedDatabase(), "1299999", gbk::kExtendedBadMobileText},
      {"20, extended", ExtendedDatabase(), "2000000", gbk::kExtendedBadMobileText},
      {"not a number, extended", ExtendedDatabase(), "18a0000", gbk::kExtendedBadMobileText},
      {"14, plain", plain, "1400000", gbk::kBadMobileText},
      {"18, plain", plain, "18612345678", gbk::kBadMobileText},
      {"19, plain", plain, "1999999", gbk::kBadMobileText},
      {"20, plain", plain, "2000000", gbk::kBadMobileText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.image);
    ExpectNotice(kMobile, c.input, BadMobile(c.text));
  }
}

// One field of the extension damaged at a time: the prefixes that need it
// get the damaged-database notice, everything else answers as before.
TEST_F(ExtensionQueryTest, DamageInTheExtensionCostsOnlyItsPrefixes) {
  const std::string good = ExtendedDatabase();
  const std::size_t start = ExtensionStart();
  const auto directory_entry = [&](std::int32_t prefix) {
    return start + 12 + 4 * static_cast<std::size_t>(format::ExtensionSlotOf(prefix)->page);
  };
  const std::size_t page = static_cast<std::size_t>(test::Peek32(good, directory_entry(1861234)));
  const std::size_t entry = page + 4 * 234;
  const std::size_t record = static_cast<std::size_t>(test::Peek32(good, entry));

  struct Case {
    std::string_view name;
    std::function<void(std::string&)> damage;
    // What the notice for a prefix outside every block names: the plain
    // blocks once the header is lost, else all that the header promises.
    std::string_view outside = gbk::kExtendedBadMobileText;
  };
  const std::string_view header_lost = gbk::kBadMobileText;
  const Case cases[] = {
      {"cut inside the magic", [&](std::string& f) { f.resize(start + 3); }, header_lost},
      {"cut inside the directory", [&](std::string& f) { f.resize(start + 100); }, header_lost},
      {"cut inside the prefix's page", [&](std::string& f) { f.resize(entry + 2); }},
      {"text running past the end",
       [&](std::string& f) {
         f.back() = '\x05';
         test::Patch32(f, entry, static_cast<std::int32_t>(f.size() - 1));
       }},
      {"a wrong magic", [&](std::string& f) { f[start + 1] = 'g'; }, header_lost},
      {"page offset past the end",
       [&](std::string& f) { test::Patch32(f, directory_entry(1861234), 1 << 30); }},
      {"page offset negative",
       [&](std::string& f) { test::Patch32(f, directory_entry(1861234), -4); }},
      {"page offset into the directory",
       [&](std::string& f) {
         test::Patch32(f, directory_entry(1861234), static_cast<std::int32_t>(start + 12));
       }},
      {"page offset into the plain part",
       [&](std::string& f) { test::Patch32(f, directory_entry(1861234), 8); }},
      {"text offset past the end", [&](std::string& f) { test::Patch32(f, entry, 1 << 30); }},
      {"text offset into the header",
       [&](std::string& f) { test::Patch32(f, entry, static_cast<std::int32_t>(start)); }},
      {"text longer than the reading area", [&](std::string& f) { f[record] = '\x64'; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string image = good;
    c.damage(image);
    Open(image);
    ExpectNotice(kMobile, "18612345678", DamagedDatabaseNotice());
    ExpectResult(kMobile, "1300000",
                 MobileResultHeader("1300000", "福建福州", "全球通") +
                     "1：福建福州 邮编：350000 区号：0591\r\n");
    ExpectResult(kPlace, Gbk("广东 广州"), "1：广东广州 邮编：510000 区号：020\r\n");
    ExpectNotice(kMobile, "2000000", BadMobile(c.outside));
  }
}

TEST_F(ExtensionQueryTest, AnExtensionOfALaterVersionIsLeftUnread) {
  std::string image = ExtendedDatabase();
  test::Patch32(image, ExtensionStart() + 8, 2);
  image.resize(ExtensionStart() + 12);  // what follows may be anything
  Open(image);
  EXPECT_EQ(ProbeExtension(db_).status, FileError::kOk);
  EXPECT_FALSE(ProbeExtension(db_).present);
  ExpectNotice(kMobile, "18612345678", BadMobile(gbk::kBadMobileText));
  ExpectNotice(kMobile, "2000000", BadMobile(gbk::kBadMobileText));
  ExpectResult(kMobile, "1300000",
               MobileResultHeader("1300000", "福建福州", "全球通") +
                   "1：福建福州 邮编：350000 区号：0591\r\n");
}

// The region count and the extension's header are read with the first
// lookup that needs them and kept beside the open file: later lookups read
// only the prefix's page entry and text, until another program writes the
// file. A read the system refused is never kept.
TEST_F(ExtensionQueryTest, TheHeaderIsReadOncePerOpenFileUntilTheFileIsWritten) {
  const std::string path = dir_.File("address.dat");
  test::WriteFile(path, ExtendedDatabase());
  int reads = 0;
  bool refuse = false;
  const FileCallGate gate = [&](FileCall call) -> FileCallAnswer {
    if (call != FileCall::kRead) return true;
    ++reads;
    return !refuse;
  };
  DataFile db = DataFile::Open(path, &gate);
  ASSERT_TRUE(db.Usable());
  const auto ask = [&](const std::string& number) {
    reads = 0;
    return RunQuery(db, kMobile, number, /*strict=*/true);
  };
  const std::string beijing = Gbk(MobileResultHeader("18612345678", "北京市", "中国联通") +
                                  "1：北京 邮编：100000 区号：010\r\n");

  refuse = true;
  EXPECT_EQ(ask("18612345678").notice, ReadErrorNotice({FileError::Kind::kRead, EIO}));
  refuse = false;
  EXPECT_EQ(ask("18612345678").text, beijing);  // not taken from the refused read
  const int first = reads;
  EXPECT_EQ(ask("18612345678").text, beijing);
  EXPECT_EQ(reads, first - 3);  // R, M and the header
  EXPECT_TRUE(ProbeExtension(db).present);

  // Rewritten without the extension while this handle stays open. Windows
  // refuses that write to a file this program holds (windows_files_test
  // shows it), so there the kept header cannot go stale.
#ifndef _WIN32
  test::WriteFile(path, test::BuildDatabase(BasePrefixes(), kRegions));
  const QueryOutcome after = ask("18612345678");
  EXPECT_TRUE(test::SameGbk(after.notice.text, gbk::kBadMobileText));
  EXPECT_FALSE(ProbeExtension(db).present);
#endif
}

// Region records that run past the end of the file leave no place for an
// extension: damage, as for the region scan.
TEST_F(ExtensionQueryTest, RecordsPastTheEndAreDamage) {
  std::string image = test::BuildDatabase(BasePrefixes(), kRegions);
  const std::size_t region_offset = static_cast<std::size_t>(test::Peek32(image, 4));
  test::Patch32(image, region_offset, 4);
  Open(image);
  EXPECT_EQ(ProbeExtension(db_).status, FileError::kDamaged);
  ExpectNotice(kMobile, "18612345678", DamagedDatabaseNotice());
}

}  // namespace
}  // namespace guishudi
