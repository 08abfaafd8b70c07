// A whole conversion's peak memory, as the kernel measures it: within
// 64 MiB whatever the sources hold.
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>

#include "core/convert/source_reader.h"
#include "core/file/file_names.h"
#include "tests/support/gbk_text.h"
#include "tests/support/run_program.h"
#include "tests/support/test_database.h"

namespace guishudi {
namespace {

using test::Gbk;

const std::string kCli = GUISHUDI_CLI_PATH;
constexpr long kMaxPeakKb = 64 * 1024;

// Written a line at a time, so that this process stays small while the
// conversion's memory is measured.
class Source {
 public:
  Source(const test::TempDir& dir, std::string_view name)
      : file_(dir.File(name), std::ios::binary) {}
  Source& operator<<(std::string_view bytes) {
    file_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return *this;
  }

 private:
  std::ofstream file_;
};

// The largest prefix source the format takes: 200000 lines whose texts
// fill the 99 bytes a prefix text may hold, once name is GBK (49 bytes).
void WriteFullestPrefixSource(const test::TempDir& dir, const std::string& name) {
  Source source(dir, files::kPrefixSource);
  source << "200000*\r\n";
  const std::string rest = "*0591*" + name + "*" + std::string(49, 't') + "\r\n";
  for (int i = 0; i < 200000; ++i) {
    source << std::to_string(i < 100000 ? 1300000 + i : 1400000 + i) << rest;
  }
}

// The largest region source: as many lines as a region file may have.
void WriteFullestRegionSource(const test::TempDir& dir, const std::string& names) {
  Source source(dir, files::kRegionSource);
  source << "100000*\r\n";
  for (int i = 0; i < 100000; ++i)
    source << names << "*" << std::to_string(100000 + i) << "*591\r\n";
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

TEST(ConverterMemory, StaysWithinItsBoundWhateverTheSources) {
  if (Sanitized()) GTEST_SKIP() << "the sanitizers' own memory would be measured";
  // 24 Chinese characters and a letter: 49 bytes of GBK, 73 of UTF-8.
  std::string name = "x";
  for (int i = 0; i < 24; ++i) name += "福";

  struct Case {
    std::string_view name;
    std::function<void(const test::TempDir&)> make;
    int status;
  };
  const Case cases[] = {
      {"the fullest sources the format takes, GBK",
       [&](const test::TempDir& dir) {
         WriteFullestPrefixSource(dir, Gbk(name));
         WriteFullestRegionSource(dir, Gbk("黑龙江*齐齐哈尔"));
       },
       0},
      {"the fullest sources the format takes, UTF-8",
       [&](const test::TempDir& dir) {
         WriteFullestPrefixSource(dir, name);
         WriteFullestRegionSource(dir, "黑龙江*齐齐哈尔");
       },
       0},
      {"16 MiB of blank lines",
       [](const test::TempDir& dir) {
         Source prefixes(dir, files::kPrefixSource);
         prefixes << "1*\n";
         const std::string blank(std::size_t{1} << 20, '\n');
         for (int i = 0; i < 16; ++i) prefixes << blank;
         prefixes << "1300000*0*a*b\n";
         Source(dir, files::kRegionSource) << "1*\np*c*1*2\n";
       },
       0},
      {"a source as large as may be, of one long line",
       [](const test::TempDir& dir) {
         Source(dir, files::kPrefixSource) << "1*\n1300000*0*a*b\n";
         Source regions(dir, files::kRegionSource);
         regions << "1*\n";
         const std::string part(std::size_t{1} << 20, 'x');
         for (int i = 0; i < 64; ++i) regions << part;
       },
       1},
      {"a hundred gigabytes",
       [](const test::TempDir& dir) {
         Source(dir, files::kPrefixSource) << "200000*\n";
         ASSERT_EQ(::truncate(dir.File(files::kPrefixSource).c_str(), off_t{100} << 30), 0);
         Source(dir, files::kRegionSource) << "1*\np*c*1*2\n";
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const test::TempDir dir;
    c.make(dir);
    ::malloc_trim(0);
    const auto start = std::chrono::steady_clock::now();
    const test::Exit run = test::RunMeasured(kCli, {"--dir", dir.path(), "convert"});
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_LE(run.peak_kb, kMaxPeakKb);
    RecordProperty(std::string(c.name), std::to_string(run.peak_kb) + " KiB, " +
                                            std::to_string(took / std::chrono::milliseconds(1)) +
                                            " ms");
  }
}

}  // namespace
}  // namespace guishudi
