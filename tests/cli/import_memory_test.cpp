// A whole import's peak memory, as the kernel measures it: bounded by what
// the sources hold, never by the number of records in the file, for files
// of the largest size an import reads.
#include <gtest/gtest.h>
#include <malloc.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>

#include "tests/support/phone_dat_builder.h"
#include "tests/support/run_program.h"
#include "tests/support/test_database.h"

namespace guishudi {
namespace {

const std::string kCli = GUISHUDI_CLI_PATH;
const std::string kSampleRegions = std::string(GUISHUDI_SAMPLE_DIR) + "全国邮编与区号.txt";
constexpr long kMaxPeakKb = 100 * 1024;
constexpr std::uint32_t kMaxSize = std::uint32_t{64} << 20;

// A phone.dat of 64 MiB at most, written a record at a time so that this
// process stays small while the import's memory is measured: `entries`
// prefixes from 1300000 up, each naming a record of its own, and records
// of `record` (its zero byte added) until the file is as large as the
// layout lets.
void WriteLargestPhoneDat(const std::string& path, const std::string& record, std::uint32_t entries,
                          char type) {
  const std::uint32_t index_size = entries * 9;
  const std::uint32_t record_size = static_cast<std::uint32_t>(record.size()) + 1;
  const std::uint32_t records = (kMaxSize - 8 - index_size) / record_size;
  ASSERT_GE(records, entries);
  std::ofstream out(path, std::ios::binary);
  std::string head = "2502";
  test::PutLittle32(head, 8 + records * record_size);
  out << head;
  for (std::uint32_t i = 0; i < records; ++i) out.write(record.c_str(), record_size);
  std::string entry;
  for (std::uint32_t i = 0; i < entries; ++i) {
    entry.clear();
    // 130-139, 140-149, ...: every block of the sources gets its share.
    test::PutLittle32(entry, 1300000 + i);
    test::PutLittle32(entry, 8 + i * record_size);
    entry.push_back(type);
    out << entry;
  }
}

bool Sanitized() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#endif
#endif
  return false;
}

TEST(ImportMemory, StaysWithinItsBoundWhateverTheFileHolds) {
  if (Sanitized()) GTEST_SKIP() << "the sanitizers' own memory would be measured";
  struct Case {
    std::string_view name;
    std::string record;
    std::uint32_t entries;
    char type;
    int status;
    std::string_view message;
  };
  const Case cases[] = {
      // Some 16 million records: 2.3 GB when every record was kept as a view.
      {"64 MiB of the shortest records", "|||", 700000, 1, 0, ""},
      // Sources of 700,000 places of 75 bytes would take more than the file.
      {"64 MiB of the longest places", "a|" + std::string(73, 'b') + "||", 700000, 8, 1,
       "more than the 84 MiB an import may hold"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const test::TempDir dir;
    test::WriteFile(dir.File("全国邮编与区号.txt"), test::ReadFile(kSampleRegions));
    const test::TempDir file;
    WriteLargestPhoneDat(file.File("phone.dat"), c.record, c.entries, c.type);
    ::malloc_trim(0);
    const auto start = std::chrono::steady_clock::now();
    const test::Exit run =
        test::RunMeasured(kCli, {"--dir", dir.path(), "import", file.File("phone.dat")});
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_LE(run.peak_kb, kMaxPeakKb);
    RecordProperty(std::string(c.name), std::to_string(run.peak_kb) + " KiB, " +
                                            std::to_string(took / std::chrono::milliseconds(1)) +
                                            " ms");
  }
}

}  // namespace
}  // namespace guishudi
