// export phone.dat and import, one after the other, on the texts a
// database can hold: what the export writes, the import reads back to the
// same answers, and only what the layout cannot hold is refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/gbk_text.h"
#include "tests/support/run_program.h"
#include "tests/support/test_database.h"

namespace guishudi {
namespace {

using test::Exit;
using test::Gbk;
using test::RunProgram;

const std::string kCli = GUISHUDI_CLI_PATH;

Exit RunCli(const std::string& dir, std::vector<std::string> args) {
  args.insert(args.begin(), {"--dir", dir});
  return RunProgram(kCli, args);
}

constexpr std::string_view kRegions =
    "5*regions\r\n"
    "北京**100000*010\r\n"
    "重庆**400000*023\r\n"
    "重庆*万州*404000*023\r\n"
    "吉林*吉林*132000*0432\r\n"
    "福建*福州*350000*0591\r\n";

struct Case {
  std::string name;
  std::string place;  // GBK, as the source's field writes it
  std::string type;   // GBK
  // The place an import answers, GBK, where the record names a region's
  // names instead of the place's own bytes; empty: the same place.
  std::string place_after;
};

std::string Repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

std::vector<Case> Cases() {
  return {
      {"ASCII before Chinese", Gbk("A北京市"), Gbk("中国移动"), ""},
      {"ASCII before a city", Gbk("x福州"), Gbk("中国联通"), ""},
      {"a tab inside", Gbk("甲\t乙"), Gbk("中国联通"), ""},
      // A place the lookup finds is written as its region names it.
      {"a tab inside a found place", Gbk("福建\t福州"), Gbk("中国联通"), Gbk("福建福州")},
      {"other control bytes", Gbk("\x01甲\x7F乙"), Gbk("中国电信"), ""},
      {"99 bytes with a type", Repeated(Gbk("测"), 45), Gbk("中国移动"), ""},
      {"99 bytes of place alone", std::string(97, 'z'), Gbk("未知"), ""},
      {"unknown place, known type", Gbk("未知"), Gbk("中国电信"), ""},
      {"an empty place", "", Gbk("中国移动"), ""},
      {"an empty type", Gbk("福建福州"), "", ""},
      {"both unknown", Gbk("未知"), Gbk("未知"), ""},
      {"known place, unknown type", Gbk("福建福州"), Gbk("未知"), ""},
      {"a municipality", Gbk("北京"), Gbk("中国移动"), ""},
      {"a municipality with 市", Gbk("北京市"), Gbk("中国移动"), Gbk("北京")},
      {"a district of a municipality", Gbk("重庆万州"), Gbk("中国联通"), ""},
      {"a city named as its province", Gbk("吉林吉林"), Gbk("中国移动"), ""},
      {"a province and city written out", Gbk("福建省福州市"), Gbk("中国电信"), Gbk("福建福州")},
  };
}

// A database of the cases, one prefix each from 1300000 on.
void ConvertCases(const test::TempDir& dir, const std::vector<Case>& cases) {
  std::string lines = std::to_string(cases.size()) + "*address.txt\r\n";
  for (std::size_t i = 0; i < cases.size(); ++i) {
    lines += std::to_string(1300000 + i) + "*0*" + cases[i].place + "*" + cases[i].type + "\r\n";
  }
  test::WriteFile(dir.File("address.txt"), lines);
  test::WriteFile(dir.File("全国邮编与区号.txt"), Gbk(kRegions));
  const Exit run = RunCli(dir.path(), {"convert"});
  ASSERT_EQ(run.status, 0) << run.err;
}

std::string Answer(const test::TempDir& dir, std::size_t i) {
  return RunCli(dir.path(), {"--raw", "query", "mobile", std::to_string(1300000 + i) + "1234"}).out;
}

TEST(ExportRoundTripTest, WhatTheExportWritesTheImportAnswersAlike) {
  const std::vector<Case> cases = Cases();
  test::TempDir from;
  test::TempDir to;
  ConvertCases(from, cases);
  const Exit exported = RunCli(from.path(), {"export", "phone.dat", from.File("phone.dat")});
  ASSERT_EQ(exported.status, 0) << exported.err;
  // As files of the field write them: a municipality twice, a district
  // under its city with its own region's numbers.
  const std::string written = test::ReadFile(from.File("phone.dat"));
  for (const std::string record : {"北京|北京|100000|010", "重庆|万州|404000|023"}) {
    EXPECT_NE(written.find(std::string("\0", 1) + record + std::string("\0", 1)), std::string::npos)
        << record;
  }
  test::WriteFile(to.File("全国邮编与区号.txt"), Gbk(kRegions));
  const Exit imported = RunCli(to.path(), {"import", from.File("phone.dat")});
  ASSERT_EQ(imported.status, 0) << imported.err;

  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    std::string expected = Answer(from, i);
    if (!c.place_after.empty()) {
      const std::string before = "\xB5\xD8\xC3\xFB\xA3\xBA" + c.place + "\r\n";  // 地名：
      const std::size_t at = expected.find(before);
      ASSERT_NE(at, std::string::npos) << test::Readable(expected);
      expected.replace(at, before.size(), "\xB5\xD8\xC3\xFB\xA3\xBA" + c.place_after + "\r\n");
    }
    EXPECT_TRUE(test::SameGbk(Answer(to, i), expected));
  }
}

TEST(ExportRoundTripTest, OnlyWhatTheLayoutCannotHoldIsRefused) {
  test::TempDir dir;
  ConvertCases(dir, {{"ok", Gbk("福建福州"), Gbk("中国移动"), ""},
                     {"a bar", Gbk("甲|乙"), Gbk("中国移动"), ""}});
  const Exit run = RunCli(dir.path(), {"export", "phone.dat", dir.File("phone.dat")});
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.err.find("prefix 1300001 has a '|'"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("\"甲|乙\""), std::string::npos) << run.err;
  EXPECT_FALSE(std::filesystem::exists(dir.File("phone.dat")));
}

TEST(ExportRoundTripTest, ACardTypeTheLayoutHasNoByteForIsToldOf) {
  test::TempDir dir;
  ConvertCases(dir, {{"named", Gbk("福建福州"), Gbk("中国移动"), ""},
                     {"unnamed", Gbk("福建福州"), Gbk("全球通"), ""}});
  const Exit run = RunCli(dir.path(), {"export", "phone.dat", dir.File("phone.dat")});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("1 prefixes have a card type that is none of the eight"),
            std::string::npos)
      << run.out;
}

}  // namespace
}  // namespace guishudi
