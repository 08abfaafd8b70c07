// What the converter's tests share: sources that touch every rule, the
// database they make, the one in place before, and a program directory
// with its database open, as after start-up.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/convert/converter.h"
#include "core/file/data_file.h"
#include "core/file/file_names.h"
#include "core/format/gbk_texts.h"
#include "core/format/notice.h"
#include "core/query/query.h"
#include "tests/support/gbk_text.h"
#include "tests/support/test_database.h"

namespace guishudi {

// Notices print as they read.
inline void PrintTo(const Notice& notice, std::ostream* os) {
  *os << "{\"" << test::Utf8(notice.text) << "\", \"" << test::Utf8(notice.caption) << "\", icon "
      << static_cast<int>(notice.icon) << "}";
}

namespace test::convert {

using namespace std::chrono_literals;

// Well-formed sources that touch every rule: skipped short and blank lines,
// unknown names and types, a type with stars, an empty name, a line with
// blanks around it, codes with and without their leading 0, an empty city.
inline const std::string kPrefixSource =
    Gbk("7*号段*区号*地名*类型\r\n"
        "1300000*0591*福建福州*全球通\r\n"
        "1300001*0591*未知*神州行\r\n"
        "short\r\n"
        "1300002*010*北京*未知\r\n"
        "\r\n"
        "1300003*0000*未知*未知\r\n"
        "1300004*0591*未知 *卡*类*型\r\n"
        "1300005*0591**动感地带\r\n"
        "  1300006*021*上海*全球通  \t\r\n");

inline const std::string kRegionSource =
    Gbk("6*省*市*邮编*区号\n"
        "福建*福州*350000*0591\n"
        "福建**350000*0598\n"
        "北京*北京*100000*010\n"
        "x\n"
        "福建*厦门* 361000*592\n"
        "福建*泉州*362000*0x253\r"
        "上海*上海*200000*021");

inline std::string ExpectedDatabase() {
  const std::string z(1, '\0');
  const std::vector<std::string> texts = {
      Gbk("福建福州") + z + Gbk("全球通"),
      z + z + Gbk("神州行"),
      Gbk("北京") + z + z,
      z + z + z,
      Gbk("未知 ") + z + Gbk("卡*类*型"),
      z + z + Gbk("动感地带"),
      Gbk("上海") + z + Gbk("全球通"),
  };
  const std::vector<test::Region> regions = {
      {Gbk("福建"), Gbk("福州"), 350000, 591}, {Gbk("福建"), "", 350000, 598},
      {Gbk("北京"), Gbk("北京"), 100000, 10},  {Gbk("福建"), Gbk("厦门"), 361000, 592},
      {Gbk("福建"), Gbk("泉州"), 362000, 595}, {Gbk("上海"), Gbk("上海"), 200000, 21},
  };
  return test::BuildDatabaseFromTexts(texts, regions);
}

// The database in place before a conversion: one prefix, one region.
inline const std::string kOldDatabase = test::BuildDatabase(
    {{Gbk("福建厦门"), Gbk("全球通")}}, {{Gbk("福建"), Gbk("厦门"), 361000, 592}});

inline Notice Success() {
  return {std::string(gbk::kConvertedText), std::string(gbk::kConvertedCaption),
          NoticeIcon::kInformation};
}

inline Notice Error(std::string_view utf8) {
  return {Gbk(utf8), std::string(gbk::kErrorCaption), NoticeIcon::kStop};
}

inline std::string ResultOf(const QueryOutcome& outcome) {
  EXPECT_EQ(outcome.kind, QueryOutcome::Kind::kResult);
  return outcome.text;
}

// A program directory with its database open, as after start-up.
struct Workspace {
  test::TempDir dir;
  DataFile db;
  std::vector<Notice> notices;
  // Whether the database was open when each notice was given.
  std::vector<bool> open_at_notice;
  ConvertOptions options;

  explicit Workspace(bool with_old_database = true) {
    options.pause = 0ms;
    if (with_old_database) {
      test::WriteFile(Path(files::kDatabase), kOldDatabase);
      db = DataFile::Open(Path(files::kDatabase));
    }
  }

  [[nodiscard]] std::string Path(std::string_view name) const { return dir.File(name); }

  void WriteSources(const std::string& prefixes, const std::string& regions) {
    test::WriteFile(Path(files::kPrefixSource), prefixes);
    test::WriteFile(Path(files::kRegionSource), regions);
  }

  ConvertResult Convert(const NoticeSink& also = {}) {
    return ConvertDatabase(
        dir.path(), db,
        [&](const Notice& notice) {
          notices.push_back(notice);
          open_at_notice.push_back(db.Usable());
          if (also) also(notice);
        },
        options);
  }

  [[nodiscard]] std::set<std::string> Entries() const { return dir.Entries(); }

  [[nodiscard]] std::string Database() const { return test::ReadFile(Path(files::kDatabase)); }
};

inline const std::set<std::string> kConvertedEntries = {std::string(files::kDatabase),
                                                        std::string(files::kPrefixSource),
                                                        std::string(files::kRegionSource)};

// The old database is byte for byte as it was, open again, and answers.
inline void ExpectOldDatabaseKept(const Workspace& w) {
  EXPECT_EQ(w.Database(), kOldDatabase);
  ASSERT_TRUE(w.db.Usable());
  EXPECT_EQ(Utf8(ResultOf(RunQuery(w.db, QueryMode::kPostcode, "361000", true))),
            "1：福建厦门 邮编：361000 区号：0592\r\n");
  EXPECT_EQ(Utf8(ResultOf(RunQuery(w.db, QueryMode::kMobile, "13000000000", true))),
            "手机：13000000000\r\n地名：福建厦门\r\n类型：全球通\r\n\r\n"
            "1：福建厦门 邮编：361000 区号：0592\r\n");
}

}  // namespace test::convert
}  // namespace guishudi
