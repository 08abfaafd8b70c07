// The JSON line of a number asked alone, written from its template, is the
// line the general row writer gives the same answer.
#include "cli/batch/json_number_row.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "cli/batch/formats.h"
#include "cli/batch/kept_renderings.h"
#include "core/file/data_file.h"
#include "core/query/query.h"
#include "tests/support/gbk_text.h"
#include "tests/support/test_database.h"

namespace guishudi::cli {
namespace {

using test::Gbk;

TEST(JsonNumberRowTest, FitsNumbersWhosePrefixIsTheirFirstSevenDigits) {
  struct Case {
    std::string_view number;
    bool fits;
  };
  for (const Case& c :
       {Case{"13800138000", true}, Case{"19999999999", true}, Case{"1380013800", true},
        Case{"1380013", true}, Case{"138001", false}, Case{"03800138000", false},
        Case{"0380013", false}, Case{"138001380001", false}}) {
    EXPECT_EQ(JsonNumberRow::Fits(c.number), c.fits) << c.number;
  }
}

// Places of every kind (texts to escape, no place, no card type, a province
// beyond the table, no region), each answered for numbers of several
// lengths in turn, so that every room of the template is filled anew.
TEST(JsonNumberRowTest, WritesWhatTheGeneralRowWriterWrites) {
  const std::vector<std::optional<std::string>> places = {
      Gbk("福建福州"), Gbk("引\"号"), Gbk("反\\斜"), std::nullopt, Gbk("台湾台北"), Gbk("火星")};
  const std::vector<std::optional<std::string>> types = {Gbk("全球通"), std::nullopt,
                                                         Gbk("动感\t地带")};
  std::vector<test::Prefix> prefixes;
  for (std::size_t i = 0; i < places.size() * types.size(); ++i) {
    prefixes.push_back({places[i % places.size()], types[i / places.size()]});
  }
  const test::TempDir dir;
  test::WriteFile(dir.File("address.dat"),
                  test::BuildDatabase(prefixes, {{Gbk("福建"), Gbk("福州"), 350000, 591},
                                                 {Gbk("福建"), "", 350000, 591},
                                                 {Gbk("引\"号"), "", 654321, 888},
                                                 {Gbk("台湾"), Gbk("台北"), 100, -2}}));
  const DataFile db = DataFile::Open(dir.File("address.dat"));
  ASSERT_TRUE(db.Usable());
  QuerySession session(db);
  Options options;
  options.batch = true;
  options.strict = false;
  const std::unique_ptr<AnswerWriter> general = MakeJsonWriter(options);
  const std::unique_ptr<AnswerWriter> from_template = MakeJsonWriter(options);

  int templated = 0;
  for (std::size_t i = 0; i < prefixes.size(); ++i) {
    const std::string prefix = std::to_string(1300000 + i);
    for (const std::string& number :
         {prefix + "0000", prefix + "9999", prefix, prefix + "123", prefix + "1234"}) {
      SCOPED_TRACE(number);
      const QueryAnswer answer = session.Ask(QueryMode::kMobile, number, options.strict);
      ASSERT_EQ(answer.kind, QueryOutcome::Kind::kResult);
      ASSERT_NE(answer.place.key(), 0U) << "kept by the session";
      std::string expected;
      general->Answer(expected, number, answer);
      if (from_template->kept_places()->Find(answer)) ++templated;
      std::string written;
      from_template->AnswerNumber(written, answer);
      EXPECT_EQ(written, expected);
    }
  }
  EXPECT_EQ(templated, 4 * static_cast<int>(prefixes.size())) << "all but each place's first";
}

}  // namespace
}  // namespace guishudi::cli
