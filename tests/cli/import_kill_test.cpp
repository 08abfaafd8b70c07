// An import killed at a random moment, as by a power cut of the program
// alone or the user ending it from outside: the database in place is
// always a whole one, the old or the new; every source there is whole, the
// user's or the import's; the user's own source and the old database are
// never lost, under their names or under dated ones; and the next start
// of the program leaves no temporary file behind.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "core/file/file_names.h"
#include "tests/support/gbk_text.h"
#include "tests/support/phone_dat_builder.h"
#include "tests/support/run_program.h"
#include "tests/support/test_database.h"

namespace guishudi {
namespace {

using Clock = std::chrono::steady_clock;
using test::Gbk;
using test::RunProgram;

const std::string kCli = GUISHUDI_CLI_PATH;
const std::string kRegionSource = Gbk("2*\r\n福建*福州*350000*0591\r\n上海**200000*021\r\n");
const std::string kOldDatabase = test::BuildDatabase({{Gbk("福建厦门"), Gbk("全球通")}},
                                                     {{Gbk("福建"), Gbk("厦门"), 361000, 592}});
const std::string kMine = "1*\r\n1300000*0*x*y\r\n";

// Every prefix of 130-199, so that the writing takes long enough to be hit.
std::string PhoneDat() {
  std::vector<test::PhoneDatEntry> entries;
  for (std::uint32_t prefix = 1300000; prefix < 2000000; prefix += 2) {
    entries.push_back({prefix, prefix / 2 % 2, 1});
  }
  return test::BuildPhoneDat("2502", {"福建|福州|350000|0591", "上海|上海|200000|021"}, entries)
      .bytes;
}

struct Program {
  test::TempDir dir;

  Program() {
    test::WriteFile(dir.File(files::kDatabase), kOldDatabase);
    test::WriteFile(dir.File(files::kPrefixSource), kMine);
    test::WriteFile(dir.File(files::kRegionSource), kRegionSource);
  }
  [[nodiscard]] std::string Read(std::string_view name) const {
    return test::ReadFile(dir.File(name));
  }
};

TEST(KilledImport, LosesNothingAndLeavesNoTrace) {
  const test::TempDir files_dir;
  const std::string phone = files_dir.File("phone.dat");
  test::WriteFile(phone, PhoneDat());

  // One import run to its end: what it makes, and how long it takes.
  std::string new_database;
  std::string new_source;
  Clock::duration whole{};
  {
    const Program program;
    const Clock::time_point start = Clock::now();
    const test::Exit run =
        RunProgram(kCli, {"--dir", program.dir.path(), "import", phone, "--force"});
    whole = Clock::now() - start;
    ASSERT_EQ(run.status, 0) << run.err;
    new_database = program.Read(files::kDatabase);
    new_source = program.Read(files::kPrefixSource);
  }

  std::random_device device;
  const unsigned seed = device();
  std::mt19937 random(seed);
  // A little past the end too: a kill after the last step finds it all done.
  std::uniform_int_distribution<Clock::rep> moment(0, whole.count() * 5 / 4);
  SCOPED_TRACE("seed " + std::to_string(seed));
  for (int round = 0; round < 8; ++round) {
    const Clock::duration delay(moment(random));
    SCOPED_TRACE(
        "killed after " +
        std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(delay).count()) +
        " us");
    const Program program;
    const test::Started import =
        test::StartProgram(kCli, {"--dir", program.dir.path(), "import", phone, "--force"});
    ASSERT_TRUE(import.ok());
    std::this_thread::sleep_for(delay);
    test::KillProgram(import);
    test::WaitProgram(import);

    const std::string database = program.Read(files::kDatabase);
    EXPECT_TRUE(database == kOldDatabase || database == new_database)
        << "a database of " << database.size() << " bytes that is neither";
    // Between the user's source set aside and the new one written there is
    // none, which a conversion refuses as missing: never a part of one.
    const bool there = std::filesystem::exists(program.dir.File(files::kPrefixSource));
    const std::string source = there ? program.Read(files::kPrefixSource) : kMine;
    EXPECT_TRUE(source == kMine || source == new_source)
        << "a source of " << source.size() << " bytes that is neither";

    // The next start clears what the kill left; the user's file and the
    // old database are still there, under a dated name where not their own.
    ASSERT_EQ(
        RunProgram(kCli, {"--dir", program.dir.path(), "query", "mobile", "13000000000"}).status,
        0);
    bool mine = there && source == kMine;
    bool old = database == kOldDatabase;
    for (const std::string& name : program.dir.Entries()) {
      EXPECT_FALSE(name.ends_with(std::string(files::kTempSuffix))) << name;
      if (name.starts_with(std::string(files::kPrefixSource) + ".")) {
        mine = mine || program.Read(name) == kMine;
      }
      if (name.starts_with(std::string(files::kDatabase) + ".")) {
        old = old || program.Read(name) == kOldDatabase;
      }
    }
    EXPECT_TRUE(mine) << "the user's address.txt is lost";
    EXPECT_TRUE(old) << "the old database is lost";
  }
}

}  // namespace
}  // namespace guishudi
