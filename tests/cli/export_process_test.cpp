// guishudi-cli export, run as a process: the sources it writes convert back
// into the same address.dat byte for byte, and the phone.dat it writes reads
// back, with an independent reader, as the database answers.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/file/data_file.h"
#include "core/format/gbk_texts.h"
#include "core/format/phone_dat.h"
#include "core/query/query.h"
#include "tests/support/gbk_text.h"
#include "tests/support/run_program.h"
#include "tests/support/test_database.h"

namespace guishudi {
namespace {

using test::Exit;
using test::Gbk;
using test::RunProgram;

const std::string kCli = GUISHUDI_CLI_PATH;
const std::string kSample = GUISHUDI_SAMPLE_DIR;

void CopySample(const test::TempDir& dir) {
  for (const char* name : {"address.txt", "address_ext.txt", "全国邮编与区号.txt"}) {
    test::WriteFile(dir.File(name), test::ReadFile(kSample + name));
  }
}

Exit RunCli(const std::string& dir, std::vector<std::string> args) {
  args.insert(args.begin(), {"--dir", dir});
  return RunProgram(kCli, args);
}

// Converts in `from`, exports its sources to `to`, converts them there, and
// expects the same database.
void ExpectRoundTrip(const test::TempDir& from, const test::TempDir& to) {
  const Exit first = RunCli(from.path(), {"convert"});
  ASSERT_EQ(first.status, 0) << first.err;
  const Exit exported = RunCli(from.path(), {"export", "sources", to.path(), "--force"});
  ASSERT_EQ(exported.status, 0) << exported.err;
  const Exit second = RunCli(to.path(), {"convert"});
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_TRUE(test::ReadFile(from.File("address.dat")) == test::ReadFile(to.File("address.dat")));
}

TEST(ExportSourcesTest, TheSampleComesBackByteForByte) {
  test::TempDir from;
  test::TempDir to;
  CopySample(from);
  ExpectRoundTrip(from, to);
  // The region file has nothing the export could write otherwise.
  EXPECT_EQ(test::ReadFile(to.File("全国邮编与区号.txt")),
            test::ReadFile(kSample + "全国邮编与区号.txt"));

  {
    SCOPED_TRACE("without the third source");
    test::TempDir plain;
    test::TempDir again;
    CopySample(plain);
    std::filesystem::remove(plain.File("address_ext.txt"));
    ExpectRoundTrip(plain, again);
    EXPECT_FALSE(std::filesystem::exists(again.File("address_ext.txt")));
  }
}

// Sources of every prefix, and of most of the extension, with the texts a
// converter may meet: unknown places and types, an empty type, a place
// ending in a space, a type holding '*', the longest text a prefix holds,
// whole pages unknown and pages shared.
void WriteFullSizeSources(const test::TempDir& dir) {
  const std::vector<std::string> places = {Gbk("福建省福州市"),  Gbk("北京市"),
                                           Gbk("广东省广州市"),  Gbk("未知"),
                                           Gbk("江苏省南京市 "), Gbk("内蒙古自治区呼和浩特市"),
                                           std::string(80, 'A'), "x"};
  const std::vector<std::string> types = {Gbk("中国移动"),    Gbk("中国联通"),
                                          Gbk("未知"),        "",
                                          Gbk("移动*全球通"), Gbk("中国电信虚拟运营商")};
  const auto line = [&](std::string& out, std::int32_t prefix, std::int32_t i) {
    const std::string& place = places[static_cast<std::size_t>(i / 7) % places.size()];
    std::string type = types[static_cast<std::size_t>(i / 3) % types.size()];
    if (place.size() + 1 + type.size() > 99) type = "";
    out += std::to_string(prefix) + "*0*" + place + "*" + type + "\r\n";
  };
  std::string plain = "200000*address.txt\r\n";
  for (std::int32_t i = 0; i < 200000; ++i) line(plain, i < 100000 ? 1300000 + i : 1400000 + i, i);
  test::WriteFile(dir.File("address.txt"), plain);

  std::string lines;
  std::int32_t count = 0;
  for (std::int32_t prefix = 1400000; prefix < 2000000; ++prefix) {
    if (prefix >= 1500000 && prefix < 1600000) continue;
    if (prefix / 10000 == 160 || prefix % 3 == 0) continue;
    line(lines, prefix, prefix / 1000 % 2 == 0 ? 0 : prefix);
    ++count;
  }
  test::WriteFile(dir.File("address_ext.txt"),
                  std::to_string(count) + "*address_ext.txt\r\n" + lines);

  const std::vector<std::string> provinces = {Gbk("福建"), Gbk("北京"), Gbk("广东"), Gbk("江苏")};
  std::string regions = "3000*\r\n";
  for (int i = 0; i < 3000; ++i) {
    regions += provinces[static_cast<std::size_t>(i) % provinces.size()] + "*" +
               (i % 5 == 0 ? "" : Gbk("城") + std::to_string(i)) + "*" +
               std::to_string(i * 331 % 1000000) + "*0" + std::to_string(10 + i % 9000) + "\r\n";
  }
  test::WriteFile(dir.File("全国邮编与区号.txt"), regions);
}

TEST(ExportSourcesTest, AFullSizeDatabaseComesBackByteForByte) {
  test::TempDir from;
  test::TempDir to;
  WriteFullSizeSources(from);
  ExpectRoundTrip(from, to);
}

TEST(ExportSourcesTest, NothingOfTheUsersIsReplacedWithoutForce) {
  test::TempDir from;
  test::TempDir to;
  CopySample(from);
  std::filesystem::remove(from.File("address_ext.txt"));
  ASSERT_EQ(RunCli(from.path(), {"convert"}).status, 0);

  test::WriteFile(to.File("address.txt"), "mine");
  Exit run = RunCli(from.path(), {"export", "sources", to.path()});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("address.txt is there; --force replaces it"), std::string::npos);
  EXPECT_EQ(test::ReadFile(to.File("address.txt")), "mine");

  // A third source there would be converted with the exported two.
  std::filesystem::remove(to.File("address.txt"));
  test::WriteFile(to.File("address_ext.txt"), "mine");
  run = RunCli(from.path(), {"export", "sources", to.path()});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("would be converted with the sources"), std::string::npos);
  EXPECT_EQ(to.Entries(), (std::set<std::string>{"address_ext.txt"}));

  run = RunCli(from.path(), {"export", "sources", to.path(), "--force"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(std::filesystem::exists(to.File("address_ext.txt")));
  ASSERT_EQ(RunCli(to.path(), {"convert"}).status, 0);
  EXPECT_TRUE(test::ReadFile(from.File("address.dat")) == test::ReadFile(to.File("address.dat")));

  // A link is never written through, not even with --force. Wine cannot
  // make one (Windows' own links are refused by the file layer's tests).
#ifndef _WIN32
  std::filesystem::create_symlink(from.File("address.dat"), to.File("linked.dat"));
  run = RunCli(from.path(), {"export", "phone.dat", to.File("linked.dat"), "--force"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("not a regular file"), std::string::npos);
#endif
}

// On Windows a name in Chinese reaches the system only in UTF-16: the
// directory the export makes, the file it writes, the import reading it and
// setting aside the sources it replaces.
TEST(ExportSourcesTest, DirectoriesAndFilesNamedInChinese) {
  test::TempDir from;
  test::TempDir base;
  CopySample(from);
  ASSERT_EQ(RunCli(from.path(), {"convert"}).status, 0);
  const std::string to = base.path() + "导出 数据";
  Exit run = RunCli(from.path(), {"export", "sources", to});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(base.Entries(), (std::set<std::string>{"导出 数据"}));
  run = RunCli(to + "/", {"convert"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(test::ReadFile(from.File("address.dat")) == test::ReadFile(to + "/address.dat"));

  const std::string phone_dat = to + "/号段 2025.dat";
  run = RunCli(from.path(), {"export", "phone.dat", phone_dat});
  ASSERT_EQ(run.status, 0) << run.err;
  // The phone.dat layout has no room for every text of the sources there,
  // so the import writes others and keeps those under dated names.
  run = RunCli(to + "/", {"import", phone_dat, "--force"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("kept " + to + "/address.txt as " + to + "/address.txt."),
            std::string::npos)
      << run.out;
}

std::vector<std::string> Split(const std::string& line, char separator) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string field; std::getline(in, field, separator);) fields.push_back(field);
  if (!line.empty() && line.back() == separator) fields.emplace_back();
  return fields;
}

TEST(ExportPhoneDatTest, AnIndependentReaderGetsTheDatabasesAnswers) {
  if (std::string_view(GUISHUDI_PYTHON3).empty()) GTEST_SKIP() << "no python3 (Debian: python3)";
  test::TempDir dir;
  CopySample(dir);
  ASSERT_EQ(RunCli(dir.path(), {"convert"}).status, 0);
  ASSERT_EQ(RunCli(dir.path(), {"export", "phone.dat", dir.File("phone.dat")}).status, 0);
  const Exit read = RunProgram(GUISHUDI_PYTHON3, {GUISHUDI_READ_PHONE_DAT, dir.File("phone.dat")});
  ASSERT_EQ(read.status, 0) << read.err;
  std::vector<std::string> lines = Split(read.out, '\n');
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0].size(), 4u);  // the version, YYMM
  lines.erase(lines.begin());

  const DataFile db = DataFile::Open(dir.File("address.dat"));
  std::size_t checked = 0;
  for (const std::string& line : lines) {
    if (line.empty()) continue;
    const std::vector<std::string> f = Split(line, '\t');
    ASSERT_EQ(f.size(), 6u) << line;
    SCOPED_TRACE(f[0]);
    const QueryOutcome answer = RunQuery(db, QueryMode::kMobile, f[0], true);
    ASSERT_EQ(answer.kind, QueryOutcome::Kind::kResult);
    const std::vector<std::string> shown = Split(test::Utf8(answer.text), '\n');
    ASSERT_GE(shown.size(), 5u);
    const std::string place = shown[1].substr(std::string("地名：").size());
    const std::string type = shown[2].substr(std::string("类型：").size());
    EXPECT_EQ(std::to_string(phone_dat::CardTypeByte(type.substr(0, type.size() - 1))), f[5]);
    if (shown[4].starts_with("1：")) {
      // The record names one of the regions listed: the first that names a
      // city, and a municipality's own record by the municipality twice.
      const bool municipality =
          f[1] == f[2] && (f[1] == "北京" || f[1] == "上海" || f[1] == "天津" || f[1] == "重庆");
      const std::string names = municipality ? f[1] : f[1] + f[2];
      const std::string region = names + " 邮编：" + f[3] + " 区号：" + f[4] + "\r";
      bool listed = false;
      for (std::size_t n = 4; n < shown.size(); ++n) {
        const std::size_t colon = shown[n].find("：");
        if (colon != std::string::npos && shown[n].substr(colon + 3) == region) listed = true;
      }
      EXPECT_TRUE(listed) << region << "\n" << test::Utf8(answer.text);
    } else {
      EXPECT_EQ(place, (f[1] + f[2]).empty() ? "未知\r" : f[1] + f[2] + "\r");
    }
    ++checked;
  }
  // Every prefix the sample knows something of, and no other.
  EXPECT_EQ(checked, 3000u);
}

}  // namespace
}  // namespace guishudi
