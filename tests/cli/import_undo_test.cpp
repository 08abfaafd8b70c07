// The import's changes to its directory are all or nothing: every file
// call of the whole import failed in turn leaves the directory exactly as
// it was, the user's sources and the old database among it; and a file
// written by another program while it is imported is seen before the
// database is replaced. In one process, through the gate every file call
// of the import asks.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "cli/exchange.h"
#include "cli/io.h"
#include "cli/options.h"
#include "core/file/file_names.h"
#include "tests/support/phone_dat_builder.h"
#include "tests/support/test_database.h"

namespace guishudi {
namespace {

const std::string kSampleRegions = std::string(GUISHUDI_SAMPLE_DIR) + "全国邮编与区号.txt";

std::string PhoneDat(const std::string& city) {
  return test::BuildPhoneDat("2502", {"福建|" + city + "|350000|0591", "北京|北京|100000|010"},
                             {{1300000, 0, 1}, {1300001, 1, 2}, {1861234, 0, 2}})
      .bytes;
}

// Every file of a directory with the size and a hash of its bytes.
std::map<std::string, std::string> Snapshot(const test::TempDir& dir) {
  std::map<std::string, std::string> files;
  for (const std::string& name : dir.Entries()) {
    const std::string bytes = test::ReadFile(dir.File(name));
    files[name] =
        std::to_string(bytes.size()) + " bytes, " + std::to_string(std::hash<std::string>{}(bytes));
  }
  return files;
}

struct ImportRun {
  int status = -1;
  std::string out;
  std::string err;
};

ImportRun Import(const test::TempDir& dir, const std::string& file, const ConvertOptions& seams,
                 std::optional<std::string> report = std::nullopt) {
  cli::Options options;
  options.command = cli::Command::kImport;
  options.dir = dir.path();
  options.path = file;
  options.force = true;
  options.report = std::move(report);
  std::istringstream in;
  std::ostringstream out;
  std::ostringstream err;
  const cli::Io io{in, out, err};
  ImportRun run;
  run.status = cli::RunImport(options, io, seams);
  run.out = out.str();
  run.err = err.str();
  return run;
}

TEST(ImportUndoTest, FailingAnyFileCallInTurnLeavesTheDirectoryAsItWas) {
  const test::TempDir file;
  test::WriteFile(file.File("first.dat"), PhoneDat("福州"));
  test::WriteFile(file.File("second.dat"), PhoneDat("厦门"));
  const test::TempDir start;
  test::WriteFile(start.File(files::kRegionSource), test::ReadFile(kSampleRegions));
  ConvertOptions seams;
  seams.pause = {};
  ASSERT_EQ(Import(start, file.File("first.dat"), seams).status, 0);
  // Every kind of thing an import changes: a source of the user's to set
  // aside, one it writes new, the database to keep.
  test::WriteFile(start.File(files::kExtensionSource), "1*\r\n1861234*0*x*y\r\n");
  std::filesystem::remove(start.File(files::kPrefixSource));
  const auto before = Snapshot(start);

  int failed = 0;
  for (int fail_at = 1;; ++fail_at) {
    SCOPED_TRACE("failing call " + std::to_string(fail_at));
    const test::TempDir dir;
    for (const std::string& name : start.Entries()) {
      test::WriteFile(dir.File(name), test::ReadFile(start.File(name)));
    }
    std::filesystem::remove(file.File("report.txt"));
    int calls = 0;
    seams.allow_call = [&](FileCall) { return ++calls != fail_at; };
    const ImportRun run = Import(dir, file.File("second.dat"), seams, file.File("report.txt"));
    if (calls < fail_at) {
      // No call failed: the import went through, with a way back.
      ASSERT_EQ(run.status, 0) << run.err;
      EXPECT_NE(run.out.find("; to bring the folder back as it was: "), std::string::npos)
          << run.out;
      break;
    }
    // A call whose failure costs nothing (the owner given to a new file)
    // lets the import go through; any other leaves everything as it was.
    if (run.status == 0) continue;
    ++failed;
    EXPECT_EQ(Snapshot(dir), before) << run.err;
    EXPECT_FALSE(std::filesystem::exists(file.File("report.txt")));
  }
  EXPECT_GT(failed, 20);
}

TEST(ImportUndoTest, AFileWrittenWhileItIsImportedReplacesNothing) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows lets nobody write a file the import holds open";
#endif
  const test::TempDir file;
  test::WriteFile(file.File("phone.dat"), PhoneDat("福州"));
  const test::TempDir dir;
  test::WriteFile(dir.File(files::kRegionSource), test::ReadFile(kSampleRegions));
  ConvertOptions seams;
  seams.pause = {};
  ASSERT_EQ(Import(dir, file.File("phone.dat"), seams).status, 0);
  const auto before = Snapshot(dir);

  // Another program writes the file as the import writes its first file,
  // after it was read and checked.
  test::WriteFile(file.File("phone.dat"), PhoneDat("泉州"));
  bool written = false;
  seams.allow_call = [&](FileCall call) {
    if (call == FileCall::kWrite && !written) {
      written = true;
      test::WriteFile(file.File("phone.dat"), PhoneDat("厦门市"));
    }
    return true;
  };
  const ImportRun run = Import(dir, file.File("phone.dat"), seams);
  ASSERT_TRUE(written);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("phone.dat was written by another program while it was imported; "
                         "nothing changed"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(Snapshot(dir), before);
}

}  // namespace
}  // namespace guishudi
