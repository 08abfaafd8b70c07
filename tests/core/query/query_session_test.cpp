// A batch's session answers from the region section read once and from the
// answers it keeps; every outcome must still be byte for byte the single
// query's on the same file, asked first or again.
#include "core/query/query_session.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/format/gbk_texts.h"
#include "core/query/query.h"
#include "tests/support/gbk_text.h"
#include "tests/support/six_regions.h"
#include "tests/support/test_database.h"

namespace guishudi {
namespace {

using test::Gbk;

std::string Database() {
  std::vector<test::Prefix> prefixes(8);
  prefixes[0] = {Gbk("福建福州"), Gbk("全球通")};
  prefixes[1] = {Gbk("福建省厦门市"), Gbk("神州行")};
  prefixes[2] = {std::nullopt, Gbk("动感地带")};
  prefixes[3] = {Gbk("北京"), std::nullopt};
  prefixes[4] = {Gbk("呼和浩特"), Gbk("全球通")};    // no province of the table
  prefixes[5] = {Gbk("福建福州"), Gbk("动感地带")};  // the same place as entry 0
  prefixes[7] = {"\xff\xfe", {}};                    // not GBK at all
  return test::BuildDatabase(prefixes, test::SixRegions());
}

struct Ask {
  int mode;
  std::string input;  // GBK
  bool strict;
};

// Mobile numbers of known, repeated, unknown and out-of-range prefixes, too
// short and odd ones, and every other mode, strict and loose.
std::vector<Ask> Asks() {
  std::vector<Ask> asks;
  std::vector<std::string> numbers = {"13000001234", "13000011234",
                                      "13000021234", "1300003",
                                      "13000041234", "13000051234",
                                      "13000001234", " 1300006 ",
                                      "13000071234", "13999991234",
                                      "15000001234", "1400000",
                                      "130000",      "",
                                      "   ",         "abcdefghijk",
                                      "$13D620",     "1300001\xb8\xa3\xbd\xa8",
                                      "18612345678", "18612355678",
                                      "14000001234", "19999999999"};
  numbers.push_back(std::string(120, '1'));
  for (const std::string& number : numbers) {
    asks.push_back({0, number, true});
    asks.push_back({7, number, false});  // any other mode is the mobile lookup
  }
  for (const std::string& place : std::vector<std::string>{
           Gbk("福建"), Gbk("福建 厦门"), Gbk("福建   福州"), Gbk("北京"), Gbk("台北"), Gbk("福"),
           Gbk("福建") + " ", std::string(" ") + Gbk("北京"), "x"}) {
    for (const bool strict : {true, false}) asks.push_back({1, place, strict});
  }
  for (const std::string code : {"350000", "010000", "10000", "100", "350000 ", "x", "$55730"}) {
    asks.push_back({2, code, true});
  }
  for (const std::string code : {"0591", "10", "-2", "598", "0", "abc"}) {
    asks.push_back({3, code, true});
  }
  return asks;
}

::testing::AssertionResult Same(const QueryOutcome& session, const QueryOutcome& single) {
  if (session.kind != single.kind || session.text != single.text ||
      session.notice.text != single.notice.text ||
      session.notice.caption != single.notice.caption ||
      session.notice.icon != single.notice.icon) {
    return ::testing::AssertionFailure()
           << "session gave kind " << static_cast<int>(session.kind) << " \""
           << test::Readable(session.text + session.notice.text) << "\", single query kind "
           << static_cast<int>(single.kind) << " \""
           << test::Readable(single.text + single.notice.text) << "\"";
  }
  return ::testing::AssertionSuccess();
}

// The session's answers against the single queries' on the file; with
// in_memory, the session answers from the file read into memory, and the
// single queries are asked before that, of the file itself. With
// every_prefix, the session has looked up every prefix first (strict).
void ExpectSameAnswers(const std::string& image,
                       std::size_t max_kept_bytes = QuerySession::kDefaultMaxKeptBytes,
                       bool in_memory = false, bool every_prefix = false) {
  const test::TempDir dir;
  test::WriteFile(dir.File("address.dat"), image);
  DataFile db = DataFile::Open(dir.File("address.dat"));
  ASSERT_TRUE(db.Usable());
  const std::vector<Ask> asks = Asks();
  std::vector<QueryOutcome> singles;
  for (const Ask& ask : asks) {
    singles.push_back(RunQuery(db, QueryModeOfIndex(ask.mode), ask.input, ask.strict));
  }
  if (in_memory) {
    ASSERT_TRUE(db.ReadIntoMemory(image.size()));
  }

  QuerySession session(db, max_kept_bytes);
  if (every_prefix) session.KeepEveryPrefix(/*strict=*/true);
  for (int round = 0; round < 2; ++round) {  // the second round from what was kept
    for (std::size_t i = 0; i < asks.size(); ++i) {
      const Ask& ask = asks[i];
      SCOPED_TRACE(testing::Message() << "round " << round << ", mode " << ask.mode << ", \""
                                      << test::Readable(ask.input) << "\", strict " << ask.strict);
      EXPECT_TRUE(Same(session.Ask(QueryModeOfIndex(ask.mode), ask.input, ask.strict).Outcome(),
                       singles[i]));
      // A number of digits alone is also answered from what is kept, once
      // its place is: the same again, or nothing.
      const bool digits = ask.input.size() >= 7 && ask.input.size() <= kMaxInputSize &&
                          ask.input.find_first_not_of("0123456789") == std::string::npos;
      if (QueryModeOfIndex(ask.mode) != QueryMode::kMobile || !digits) continue;
      const std::optional<KeptMobile> kept =
          session.KeptMobiles(ask.strict).Find(MobileLook::OfDigits(ask.input));
      if (kept) {
        EXPECT_TRUE(Same(kept->Answer(ask.input).Outcome(), singles[i]));
      }
      const bool keeps_all = max_kept_bytes == QuerySession::kDefaultMaxKeptBytes;
      if (keeps_all && singles[i].kind == QueryOutcome::Kind::kResult) {
        EXPECT_TRUE(kept);
      }
    }
  }
}

TEST(QuerySessionTest, AnswersAsSingleQueriesDo) {
  ExpectSameAnswers(Database());
  SCOPED_TRACE("from memory");
  ExpectSameAnswers(Database(), QuerySession::kDefaultMaxKeptBytes, true);
}

// Once the kept answers reach their bound, each new search is answered and
// not kept: from the first search on (0), part-way (a few answers), and
// for a session that must hand out an answer it did not keep while an
// earlier one is still held by the caller.
TEST(QuerySessionTest, AnswersAsSingleQueriesDoOnceItKeepsNoMore) {
  for (const std::size_t bound : {std::size_t{0}, std::size_t{300}}) {
    SCOPED_TRACE(testing::Message() << "kept up to " << bound << " bytes");
    ExpectSameAnswers(Database(), bound);
  }
  const test::TempDir dir;
  test::WriteFile(dir.File("address.dat"), Database());
  const DataFile db = DataFile::Open(dir.File("address.dat"));
  QuerySession session(db, 0);
  const QueryOutcome first = session.Ask(QueryMode::kPlaceName, Gbk("福建"), true).Outcome();
  const std::string text = first.text;
  const QueryOutcome second = session.Ask(QueryMode::kPlaceName, Gbk("北京"), true).Outcome();
  EXPECT_EQ(first.text, text);
  EXPECT_NE(second.text, text);
}

// Damage in the region section or in the prefix index: the session gives
// the damaged notice wherever the single query does, and answers where it
// still answers (a mode that never reads the damaged part).
TEST(QuerySessionTest, DamagedDatabasesAnswerAsSingleQueriesDo) {
  const std::string valid = Database();
  const auto region_offset = static_cast<std::size_t>(test::Peek32(valid, 4));
  const std::int32_t size = static_cast<std::int32_t>(valid.size());
  struct Case {
    std::string_view name;
    std::function<void(std::string&)> damage;
  };
  const Case cases[] = {
      {"R beyond the file", [&](std::string& d) { test::Patch32(d, 4, size); }},
      {"M one more than the records", [&](std::string& d) { test::Patch32(d, region_offset, 7); }},
      {"M at its largest", [&](std::string& d) { test::Patch32(d, region_offset, INT32_MAX); }},
      {"records cut short", [](std::string& d) { d.pop_back(); }},
      {"a text end beyond the file", [&](std::string& d) { test::Patch32(d, 12, size + 1); }},
      {"three bytes", [](std::string& d) { d.resize(3); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string image = valid;
    c.damage(image);
    ExpectSameAnswers(image);
    SCOPED_TRACE("from memory");
    ExpectSameAnswers(image, QuerySession::kDefaultMaxKeptBytes, true);
  }
}

// A long batch looks up every prefix of the file at once, in the file's
// order, then answers from that table: on a plain file, one with the
// extension, a shorter index, within a bound that stops the pass part-way,
// and on damaged files.
TEST(QuerySessionTest, AnswersAsSingleQueriesDoAfterLookingUpEveryPrefix) {
  const test::ExtensionPrefixes extension = {
      {1400000, {Gbk("福建福州"), Gbk("中国联通")}},
      {1861234, {Gbk("北京"), Gbk("中国联通")}},
      {1861235, {Gbk("福建福州"), Gbk("全球通")}},  // a place of the index as well
      {1999999, {std::nullopt, Gbk("中国电信")}},
  };
  const std::string plain = Database();
  std::vector<test::Prefix> prefixes(3);
  prefixes[0] = {Gbk("福建福州"), Gbk("全球通")};
  prefixes[2] = {Gbk("北京"), std::nullopt};
  const std::string extended = test::BuildExtendedDatabase(prefixes, test::SixRegions(), extension);
  std::string damaged = plain;
  test::Patch32(damaged, 12, static_cast<std::int32_t>(damaged.size() + 1));
  std::vector<test::Prefix> long_prefixes = prefixes;
  long_prefixes[1] = {std::string(150, 'x'), Gbk("全球通")};  // cut to the read area
  const std::string long_text = test::BuildDatabase(long_prefixes, test::SixRegions());

  // The extension's page of 186xxxx and the entries of 1861234 and 1861235
  // on it, to point them elsewhere.
  const auto extension_start = test::BuildDatabase(prefixes, test::SixRegions()).size();
  const auto directory_entry = [&](std::int32_t page) {
    return extension_start + 12 + 4 * static_cast<std::size_t>(page);
  };
  const auto page_186 = static_cast<std::size_t>(test::Peek32(extended, directory_entry(361)));
  const std::size_t entry_1861234 = page_186 + 4 * 234;
  const std::size_t entry_1861235 = page_186 + 4 * 235;
  std::string shared = extended;  // two prefixes, one text record
  test::Patch32(shared, entry_1861235, test::Peek32(extended, entry_1861234));
  std::string below_body = extended;
  test::Patch32(below_body, entry_1861235, static_cast<std::int32_t>(extension_start + 8));
  std::string record_beyond = extended;
  test::Patch32(record_beyond, entry_1861235, static_cast<std::int32_t>(extended.size() + 8));
  std::string page_beyond = extended;
  test::Patch32(page_beyond, directory_entry(0), static_cast<std::int32_t>(extended.size() - 2));
  std::string record_too_long = extended;
  record_too_long.at(static_cast<std::size_t>(test::Peek32(extended, entry_1861234))) = 120;

  struct Case {
    std::string_view name;
    const std::string& image;
    std::size_t bound = QuerySession::kDefaultMaxKeptBytes;
  };
  const Case cases[] = {
      {"plain", plain},
      {"plain, kept up to 3000 bytes", plain, 3000},
      {"with the extension", extended},
      {"a text end beyond the file", damaged},
      {"a text longer than is read", long_text},
      {"two prefixes of the extension with one text record", shared},
      {"an extension entry before the extension's body", below_body},
      {"an extension entry beyond the file", record_beyond},
      {"an extension page that runs past the file", page_beyond},
      {"an extension text record longer than is read", record_too_long},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectSameAnswers(c.image, c.bound, /*in_memory=*/true, /*every_prefix=*/true);
  }
}

// A front end keeps what it makes of a place under the answer's place id:
// the same id must mean the same place, and a different place a different
// id, however the prefixes that lead to them come.
TEST(QuerySessionTest, NamesEachPlaceItKeepsOnce) {
  std::vector<test::Prefix> prefixes(6);
  prefixes[0] = {Gbk("福建福州"), Gbk("全球通")};
  prefixes[1] = {Gbk("福建福州"), Gbk("动感地带")};  // the same place, another type
  prefixes[2] = {Gbk("福建福州"), Gbk("全球通")};    // the same as entry 0
  prefixes[3] = {std::nullopt, Gbk("全球通")};
  prefixes[4] = {Gbk("北京"), std::nullopt};
  const test::TempDir dir;
  test::WriteFile(dir.File("address.dat"),
                  test::BuildDatabase(prefixes, {{Gbk("福建"), Gbk("福州"), 350000, 591}}));
  const DataFile db = DataFile::Open(dir.File("address.dat"));
  QuerySession session(db);

  const auto id = [&](int entry, bool strict = true) {
    const std::string number = std::to_string(1300000 + entry) + "1234";
    const QueryAnswer answer = session.Ask(QueryMode::kMobile, number, strict);
    EXPECT_EQ(answer.kind, QueryOutcome::Kind::kResult) << number;
    EXPECT_TRUE(answer.place) << number;
    EXPECT_EQ(answer.number, number);
    EXPECT_EQ(answer.prefix, 1300000 + entry);
    return answer.place.key();
  };
  const std::uint32_t fuzhou = id(0);
  EXPECT_NE(fuzhou, 0u);
  EXPECT_EQ(id(2), fuzhou);
  EXPECT_EQ(id(0), fuzhou);
  const std::set<std::uint32_t> ids = {fuzhou, id(1), id(3), id(4), id(5), id(0, false)};
  EXPECT_EQ(ids.size(), 6u) << "each place its own id";
  EXPECT_EQ(session.Ask(QueryMode::kPlaceName, Gbk("福建"), true).place.key(), 0u)
      << "only mobile answers have one";
}

// However many distinct questions come, the session keeps no more than its
// bound, counted with its bookkeeping, and answers past it as before.
TEST(QuerySessionTest, KeepsWithinItsBoundAndAnswersPastIt) {
  // Every one-word query below lists all 800 regions: some 100 KB kept each.
  std::vector<test::Region> regions;
  for (int i = 0; i < 800; ++i) {
    regions.push_back({Gbk("福建"), "c" + std::to_string(i), 350000 + i, 591});
  }
  const test::TempDir dir;
  test::WriteFile(dir.File("address.dat"),
                  test::BuildDatabase({{Gbk("福建福州"), Gbk("全球通")}}, regions));
  const DataFile db = DataFile::Open(dir.File("address.dat"));
  CountedMemory kept(QuerySession::kDefaultMaxKeptBytes);
  QuerySession session(db, kept);

  const auto ask = [&](int n) {
    const std::string word = Gbk("福建") + std::to_string(n);
    SCOPED_TRACE(n);
    EXPECT_TRUE(Same(session.Ask(QueryMode::kPlaceName, word, true).Outcome(),
                     RunQuery(db, QueryMode::kPlaceName, word, true)));
    EXPECT_LE(kept.used(), QuerySession::kDefaultMaxKeptBytes);
  };
  int asked = 0;
  while (kept.used() + (std::size_t{1} << 20) < QuerySession::kDefaultMaxKeptBytes) {
    ask(asked++);
  }
  for (int n = 0; n < 40; ++n) ask(asked++);  // past the bound
  ask(0);                                     // kept
  ask(asked - 1);                             // not kept
  EXPECT_TRUE(Same(session.Ask(QueryMode::kMobile, "13000001234", true).Outcome(),
                   RunQuery(db, QueryMode::kMobile, "13000001234", true)));
}

TEST(QuerySessionTest, GivesNothingOnADatabaseThatIsNotOpen) {
  const DataFile never_opened;
  QuerySession session(never_opened);
  EXPECT_EQ(session.Ask(QueryMode::kMobile, "13000001234", true).Outcome().kind,
            QueryOutcome::Kind::kNothing);
  EXPECT_EQ(session.Ask(QueryMode::kPlaceName, Gbk("福建"), true).Outcome().kind,
            QueryOutcome::Kind::kNothing);
  EXPECT_FALSE(session.KeptMobiles(true).Find(MobileLook::OfDigits("13000001234")));
}

}  // namespace
}  // namespace guishudi
