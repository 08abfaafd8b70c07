// A conversion killed at a random moment, as by a power cut of the program
// alone or the user ending it from outside: the database in place is always
// a whole one, the old or the new, and the next start of the program leaves
// no trace of the conversion behind.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "core/file/file_names.h"
#include "core/format/address_format.h"
#include "tests/support/gbk_text.h"
#include "tests/support/run_program.h"
#include "tests/support/test_database.h"

namespace guishudi {
namespace {

using Clock = std::chrono::steady_clock;
using test::Gbk;
using test::RunProgram;

const std::string kCli = GUISHUDI_CLI_PATH;

// Full-size sources, so that the writing itself, not only the fixed pause,
// takes long enough to be hit.
std::string PrefixSource() {
  constexpr std::int32_t kCount = format::kCompletePrefixCount;
  std::string text = std::to_string(kCount) + "*\r\n";
  for (std::int32_t i = 0; i < kCount; ++i) {
    const std::int32_t prefix = *format::EntryPrefix(i);
    text += std::to_string(prefix) + "*0591*" + Gbk(i % 2 == 0 ? "福建福州" : "上海") + "*" +
            Gbk("全球通") + "\r\n";
  }
  return text;
}

const std::string kRegionSource = Gbk("2*\r\n福建*福州*350000*0591\r\n上海**200000*021\r\n");

const std::string kOldDatabase = test::BuildDatabase({{Gbk("福建厦门"), Gbk("全球通")}},
                                                     {{Gbk("福建"), Gbk("厦门"), 361000, 592}});

struct Program {
  test::TempDir dir;

  explicit Program(const std::string& prefixes) {
    test::WriteFile(dir.File(files::kDatabase), kOldDatabase);
    test::WriteFile(dir.File(files::kPrefixSource), prefixes);
    test::WriteFile(dir.File(files::kRegionSource), kRegionSource);
  }

  [[nodiscard]] std::string Database() const { return test::ReadFile(dir.File(files::kDatabase)); }
};

TEST(KilledConversion, LeavesAWholeDatabaseAndNoTrace) {
  const std::string prefixes = PrefixSource();
  const std::set<std::string> kEntries = {std::string(files::kDatabase),
                                          std::string(files::kPrefixSource),
                                          std::string(files::kRegionSource)};

  // One conversion run to its end: the new database, and how long it takes.
  std::string new_database;
  Clock::duration whole{};
  {
    Program program(prefixes);
    const Clock::time_point start = Clock::now();
    const test::Exit converted = RunProgram(kCli, {"--dir", program.dir.path(), "convert"});
    whole = Clock::now() - start;
    ASSERT_EQ(converted.status, 0) << converted.err;
    new_database = program.Database();
    ASSERT_NE(new_database, kOldDatabase);
  }

  std::random_device device;
  const unsigned seed = device();
  std::mt19937 random(seed);
  // A little past the end too: a kill after the rename must find the new one whole.
  std::uniform_int_distribution<Clock::rep> moment(0, whole.count() * 5 / 4);
  SCOPED_TRACE("seed " + std::to_string(seed));

  int kept = 0;
  int left_behind = 0;
  for (int round = 0; round < 8; ++round) {
    const Clock::duration delay(moment(random));
    SCOPED_TRACE(
        "killed after " +
        std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(delay).count()) +
        " us of about " +
        std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(whole).count()));
    Program program(prefixes);
    const test::Started conversion =
        test::StartProgram(kCli, {"--dir", program.dir.path(), "convert"});
    ASSERT_TRUE(conversion.ok());
    std::this_thread::sleep_for(delay);
    test::KillProgram(conversion);
    test::WaitProgram(conversion);

    const std::string database = program.Database();
    const bool replaced = database == new_database;
    EXPECT_TRUE(replaced || database == kOldDatabase)
        << "a database of " << database.size() << " bytes that is neither";
    kept += replaced ? 0 : 1;
    left_behind += program.dir.Entries() != kEntries ? 1 : 0;

    // The next start answers from whichever database is in place and
    // clears what the killed conversion left.
    const test::Exit answer =
        RunProgram(kCli, {"--dir", program.dir.path(), "query", "mobile", "13000000000"});
    EXPECT_EQ(answer.status, 0) << answer.err;
    EXPECT_NE(answer.out.find(replaced ? "福建福州" : "福建厦门"), std::string::npos) << answer.out;
    EXPECT_EQ(program.dir.Entries(), kEntries);
  }
  // Where the kills fell, for whoever reads the log.
  std::printf("8 kills: %d kept the old database, %d left files for the next start\n", kept,
              left_behind);
}

}  // namespace
}  // namespace guishudi
