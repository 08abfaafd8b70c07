// How long a conversion of full-size sources takes: 200000 prefix lines in
// "address.txt" and 3500 region lines, about the size of the real national
// data. The fixed pause between the scratch file and the database is left
// out (pause 0): the figure is the work the converter itself does.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/synthetic_names.h"
#include "core/converter.h"
#include "core/file_names.h"
#include "core/gbk_texts.h"
#include "core/source_lines.h"
#include "core/source_parser.h"

namespace guishudi {
namespace {

constexpr int kPrefixCount = 200000;
constexpr int kRegionCount = 3500;

using bench::CityName;

std::string Province(int region) {
  return std::string(gbk::kProvinceTable[region % gbk::kProvinceTable.size()]);
}

// "address.txt" as the real one looks: CR LF line ends, the prefix and an
// area code in the skipped fields, one prefix in sixteen unknown.
std::string PrefixSourceText() {
  static const std::string kCardTypes[] = {
      "\xc8\xab\xc7\xf2\xcd\xa8",          // 全球通
      "\xc9\xf1\xd6\xdd\xd0\xd0",          // 神州行
      "\xb6\xaf\xb8\xd0\xb5\xd8\xb4\xf8",  // 动感地带
  };
  std::string text = std::to_string(kPrefixCount) + "*\r\n";
  for (int i = 0; i < kPrefixCount; ++i) {
    const int prefix = i < 100000 ? 1300000 + i : 1400000 + i;
    const int region = (i * 31) % kRegionCount;
    text += std::to_string(prefix) + "*0" + std::to_string(10 + region % 990) + "*";
    if (i % 16 == 15) {
      text.append(gbk::kUnknown).append("*").append(gbk::kUnknown);
    } else {
      text += Province(region) + CityName(region) + "*" + kCardTypes[i % 3];
    }
    text += "\r\n";
  }
  return text;
}

std::string RegionSourceText() {
  std::string text = std::to_string(kRegionCount) + "*\r\n";
  for (int r = 0; r < kRegionCount; ++r) {
    text += Province(r) + "*" + CityName(r) + "*" + std::to_string(100000 + r * 200) + "*0" +
            std::to_string(10 + r % 990) + "\r\n";
  }
  return text;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A program directory holding both sources, removed at the end.
class SourceDir {
 public:
  SourceDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "guishudi-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern + "/";
    WriteFile(path_ + std::string(files::kPrefixSource), PrefixSourceText());
    WriteFile(path_ + std::string(files::kRegionSource), RegionSourceText());
  }
  ~SourceDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  SourceDir(const SourceDir&) = delete;
  SourceDir& operator=(const SourceDir&) = delete;

  [[nodiscard]] const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The whole conversion: read and check both sources, write the scratch
// file and the new database, flush it to the disk, rename it into place.
void BM_ConvertDatabase(benchmark::State& state) {
  SourceDir dir;
  DataFile db;
  ConvertOptions options;
  options.pause = std::chrono::milliseconds(0);
  for (auto _ : state) {
    const ConvertResult result = ConvertDatabase(dir.path(), db, {}, options);
    if (result != ConvertResult::kConverted) state.SkipWithError("conversion failed");
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_ConvertDatabase)->Unit(benchmark::kMillisecond);

// Reading and checking both sources only, nothing written.
void BM_ParseSources(benchmark::State& state) {
  SourceDir dir;
  for (auto _ : state) {
    const auto prefixes = ReadWholeFile(dir.path() + std::string(files::kPrefixSource));
    const auto regions = ReadWholeFile(dir.path() + std::string(files::kRegionSource));
    if (!prefixes || !regions) state.SkipWithError("cannot read the sources");
    const PrefixSource parsed_prefixes = ParsePrefixSource(SplitLines(*prefixes));
    const RegionSource parsed_regions = ParseRegionSource(SplitLines(*regions));
    if (!parsed_prefixes.fault.ok() || !parsed_regions.fault.ok()) {
      state.SkipWithError("malformed sources");
    }
    benchmark::DoNotOptimize(parsed_prefixes.texts.data());
    benchmark::DoNotOptimize(parsed_regions.records.data());
  }
}
BENCHMARK(BM_ParseSources)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace guishudi
