// guishudi-cli import, run as a process on phone.dat files the tests write
// themselves: one command from the file to answers, a report, and a refused
// import that leaves the directory exactly as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/file/file_names.h"
#include "core/file/writer_lock.h"
#include "tests/support/gbk_text.h"
#include "tests/support/line_ends.h"
#include "tests/support/phone_dat_builder.h"
#include "tests/support/run_program.h"
#include "tests/support/test_database.h"

namespace guishudi {
namespace {

using test::BuildPhoneDat;
using test::Exit;
using test::Gbk;
using test::RunProgram;

const std::string kCli = GUISHUDI_CLI_PATH;
const std::string kSampleRegions = std::string(GUISHUDI_SAMPLE_DIR) + "全国邮编与区号.txt";

std::string SmallPhoneDat() {
  return BuildPhoneDat("2502",
                       {"北京|北京|100000|010", "福建|福州|350000|0591", "湖北|神农架林区||"},
                       {{1300000, 0, 1}, {1300001, 1, 2}, {1861234, 2, 2}, {1991234, 1, 3}})
      .bytes;
}

// Every file of a directory with its bytes, and every link with its target.
std::map<std::string, std::string> Snapshot(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_symlink()) {
      files[name] = "-> " + std::filesystem::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      files[name] = test::ReadFile(entry.path().string());
    } else {
      files[name] = "(other)";
    }
  }
  return files;
}

class ImportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::WriteFile(dir_.File("全国邮编与区号.txt"), test::ReadFile(kSampleRegions));
    test::WriteFile(file_.File("phone.dat"), SmallPhoneDat());
  }

  Exit Import(std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"--dir", dir_.path(), "import", file_.File("phone.dat")};
    args.insert(args.end(), more.begin(), more.end());
    return RunProgram(kCli, args);
  }

  Exit Query(const std::string& number) {
    return RunProgram(kCli, {"--dir", dir_.path(), "query", "mobile", number});
  }

  test::TempDir dir_;
  test::TempDir file_;
};

TEST_F(ImportTest, OneCommandFromTheFileToAnswers) {
  const Exit run = Import({"--report", file_.File("report.txt")});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_NE(run.out.find("phone.dat version 2502: 4 prefixes"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("no database was there before"), std::string::npos);
  // The sample's regions have no 神农架林区: its numbers list none.
  EXPECT_NE(run.out.find("regions): 1\n  湖北神农架林区 (1 prefixes)\n"), std::string::npos)
      << run.out;
  const std::string report = test::ReadFile(file_.File("report.txt"));
  EXPECT_TRUE(run.out.ends_with(report));

  EXPECT_EQ(Query("19912345678").out,
            test::ShownLines("手机：19912345678\r\n地名：福建福州\r\n类型：中国电信\r\n\r\n"
                             "1：福建福州 邮编：350000 区号：0591\r\n"));
  EXPECT_EQ(Query("13000001234").out,
            test::ShownLines("手机：13000001234\r\n地名：北京\r\n类型：中国移动\r\n\r\n"
                             "1：北京 邮编：100000 区号：010\r\n"));
  EXPECT_EQ(Query("13900001234").out,
            test::ShownLines(
                "手机：13900001234\r\n地名：未知\r\n类型：未知\r\n\r\n找不到符合的数据！\n"));

  // The same file again: the sources are what it writes, so nothing is in
  // the way, and the report compares with the database it replaces.
  const Exit again = Import();
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_NE(again.out.find("  places: 0 added, 0 moved to another city, 0 the same city written "
                           "another way, 0 removed\n  card types: 0 gained, 0 changed, 0 lost\n"),
            std::string::npos)
      << again.out;
  // The same database again: nothing to bring back.
  EXPECT_EQ(again.out.find("to bring the folder back"), std::string::npos) << again.out;
  for (const std::string& name : dir_.Entries()) EXPECT_FALSE(name.starts_with("address.dat."));
}

TEST_F(ImportTest, ARefusedImportLeavesTheDirectoryAsItWas) {
  ASSERT_EQ(Import().status, 0);
  // The user's own edit of a source, which a new import must not lose.
  test::WriteFile(dir_.File("address_ext.txt"), "1*\r\n1861234*0*x*y\r\n");
  const std::string larger = file_.File("larger.dat");
  test::WriteFile(larger, "");
  ASSERT_EQ(::truncate(larger.c_str(), (64 << 20) + 1), 0);
  test::WriteFile(file_.File("damaged.dat"), SmallPhoneDat().substr(0, 30));

  // Files that answer less than the database they would replace: none of
  // these may replace it without --force.
  const std::string phone = SmallPhoneDat();
  test::WriteFile(file_.File("cut.dat"), phone.substr(0, phone.size() - 9));
  test::WriteFile(file_.File("empty.dat"), BuildPhoneDat("2502", {"北京|北京||"}, {}).bytes);
  test::WriteFile(file_.File("foreign.dat"),
                  BuildPhoneDat("2502", {"北京|北京||"}, {{1200000, 0, 1}}).bytes);
  // The report is the user's file: never replaced without --force, never
  // written through a link, and one that cannot be written is found first.
  const std::string notes = file_.File("notes.txt");
  test::WriteFile(notes, "my notes");
  const std::string link = file_.File("link.txt");
#ifndef _WIN32  // wine makes no symbolic links
  std::filesystem::create_symlink(notes, link);
#endif

  struct Case {
    std::string_view name;
    std::string file;
    std::string message;  // what the refusal names
    std::vector<std::string> more = {};
  };
  const std::vector<Case> cases = {
      {"sources of the user's that differ", file_.File("phone.dat"),
       "address_ext.txt differs from what the import would write; --force keeps it"},
      {"a damaged file", file_.File("damaged.dat"), "lies outside the file"},
      {"a file above 64 MiB", larger, "larger than 64 MiB (67108864 bytes)"},
      {"no file", file_.File("missing.dat"), "cannot read"},
      {"a file cut on an entry's edge", file_.File("cut.dat"),
       "it answers 3 prefixes, fewer than the 4 of the database it replaces: it would drop 1 of "
       "them, from blocks 199 (1)"},
      {"no entries", file_.File("empty.dat"), "it has no entries"},
      {"no prefix of 130-199", file_.File("foreign.dat"), "none of its 1 prefixes is in 130-199"},
      {"a directory", file_.path(), "is a directory, not a phone.dat file"},
      {"a report over a file of the user's",
       file_.File("phone.dat"),
       "the report " + notes + " is there; --force replaces it",
       {"--report", notes}},
#ifndef _WIN32
      {"a report through a link",
       file_.File("phone.dat"),
       "the report " + link + " is a symbolic link",
       {"--report", link, "--force"}},
#endif
      {"a report that cannot be written",
       file_.File("phone.dat"),
       "the report " + file_.File("no/report.txt") + " cannot be written: No such file",
       {"--report", file_.File("no/report.txt"), "--force"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto before = Snapshot(dir_.path());
    std::vector<std::string> args = {"--dir", dir_.path(), "import", c.file};
    args.insert(args.end(), c.more.begin(), c.more.end());
    const Exit run = RunProgram(kCli, args);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("not imported, nothing changed"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(Snapshot(dir_.path()), before);
    EXPECT_EQ(test::ReadFile(notes), "my notes");
  }

  {
    SCOPED_TRACE("no region file");
    test::TempDir empty;
    const Exit run = RunProgram(kCli, {"--dir", empty.path(), "import", file_.File("phone.dat")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("the imported numbers take their regions from it"), std::string::npos)
        << run.err;
    EXPECT_TRUE(empty.Entries().empty());
  }
}

#ifndef _WIN32
// What stands under the name is told in its own words: a named pipe, a
// pipe from another program, a device.
TEST_F(ImportTest, WhatIsNoFileIsCalledWhatItIs) {
  const std::string fifo = file_.File("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string_view name;
    std::string path;
    std::string message;
  };
  const Case cases[] = {
      {"a named pipe", fifo, fifo + " is a named pipe (FIFO), not a file"},
      {"a pipe", "/dev/stdin", "/dev/stdin is a pipe, not a file"},
      {"a device", "/dev/zero", "/dev/zero is a device, not a file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Exit run = RunProgram(kCli, {"--dir", dir_.path(), "import", c.path}, "phone.dat");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("Permission denied"), std::string::npos) << run.err;
  }
}
#endif

// A folder that holds only a database, as the Windows zip ships it: the
// import replaces it without --force, keeps it under a dated name and ends
// its report with the command that brings the folder back as it was: the
// database in its place, the sources it wrote where there were none gone.
TEST_F(ImportTest, EveryImportCanBeUndoneByTheCommandItsReportEndsWith) {
  ASSERT_EQ(Import().status, 0);
  std::filesystem::remove(dir_.File("address.txt"));
  std::filesystem::remove(dir_.File("address_ext.txt"));
  const std::string old_database = test::ReadFile(dir_.File("address.dat"));
  const auto before = Snapshot(dir_.path());
  test::WriteFile(
      file_.File("other.dat"),
      BuildPhoneDat("2503", {"福建|厦门|361000|0592", "北京|北京|100000|010"},
                    {{1300000, 1, 1}, {1300001, 0, 2}, {1861234, 0, 2}, {1991234, 0, 3}})
          .bytes);
  const Exit run = RunProgram(kCli, {"--dir", dir_.path(), "import", file_.File("other.dat")});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("places: 0 added, 3 moved to another city, 0 the same city written "
                         "another way, 0 removed"),
            std::string::npos)
      << run.out;
  const std::string marker = "to bring the folder back as it was: ";
  const std::size_t at = run.out.rfind(marker);
  ASSERT_NE(at, std::string::npos) << run.out;
  const std::string command = run.out.substr(at + marker.size());
  ASSERT_TRUE(command.ends_with("\n"));
  EXPECT_EQ(run.out.find('\n', at), run.out.size() - 1);  // the last line
  EXPECT_NE(test::ReadFile(dir_.File("address.dat")), old_database);
#ifndef _WIN32
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  EXPECT_EQ(test::ReadFile(dir_.File("address.dat")), old_database);
  EXPECT_EQ(Snapshot(dir_.path()), before);
#endif
}

// Two writers in one directory would interleave their steps: while one
// holds the directory, whatever step it is at, the other is refused at once.
TEST_F(ImportTest, AnotherImportOrConversionAtWorkRefusesItAtOnce) {
  ASSERT_EQ(Import().status, 0);
  const auto before = Snapshot(dir_.path());
  WriterLock other;
  ASSERT_TRUE(other.Hold(dir_.path()).ok());
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"import", file_.File("phone.dat"), "--force"},
        std::vector<std::string>{"convert"}}) {
    SCOPED_TRACE(args[0]);
    std::vector<std::string> command = {"--dir", dir_.path()};
    command.insert(command.end(), args.begin(), args.end());
    const Exit run = RunProgram(kCli, command);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("another import or conversion is running in " + dir_.path()),
              std::string::npos)
        << run.err;
    auto now = Snapshot(dir_.path());
    now.erase(std::string(files::kWriterLock));
    auto then = before;
    then.erase(std::string(files::kWriterLock));
    EXPECT_EQ(now, then);
  }
}

TEST_F(ImportTest, ForceKeepsTheUsersSourcesUnderADatedName) {
  const std::string mine = "1*\r\n1861234*0*x*y\r\n";
  test::WriteFile(dir_.File("address_ext.txt"), mine);
  const Exit run = Import({"--force"});
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::string> kept;
  for (const std::string& name : dir_.Entries()) {
    if (name.starts_with("address_ext.txt.")) kept.push_back(name);
  }
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(test::ReadFile(dir_.File(kept[0])), mine);
  EXPECT_NE(run.out.find("kept " + dir_.File("address_ext.txt") + " as "), std::string::npos);
  EXPECT_NE(test::ReadFile(dir_.File("address_ext.txt")), mine);
}

}  // namespace
}  // namespace guishudi
