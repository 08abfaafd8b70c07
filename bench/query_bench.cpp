// How long one query takes on a database of full size: 200000 mobile
// prefixes and 3500 regions, about the size of the real national data.
// Every query reads the whole region section, so the region count is what
// the figures depend on.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/synthetic_names.h"
#include "core/address_format.h"
#include "core/data_file.h"
#include "core/gbk_texts.h"
#include "core/little_endian.h"
#include "core/query.h"

namespace guishudi {
namespace {

constexpr int kRegionCount = 3500;
constexpr int kCitiesPerProvince = 103;  // 34 provinces of about 103 regions each

using bench::CityName;

std::string Province(int region) {
  return std::string(gbk::kProvinceTable[region / kCitiesPerProvince % gbk::kProvinceTable.size()]);
}

std::int32_t Postcode(int region) { return 100000 + region * 200; }
std::int16_t AreaCode(int region) { return static_cast<std::int16_t>(10 + region % 990); }

// The prefix texts of index entries 0 to 199999: most prefixes name a region
// of the list, one in sixteen is unknown, as in the real data.
std::string PrefixText(int entry) {
  static const std::string kCardTypes[] = {
      "\xd2\xc6\xb6\xaf\xc8\xab\xc7\xf2\xcd\xa8",  // 移动全球通
      "\xc1\xaa\xcd\xa8\xc8\xe7\xd2\xe2\xcd\xa8",  // 联通如意通
      "\xb6\xaf\xb8\xd0\xb5\xd8\xb4\xf8",          // 动感地带
  };
  std::string text;
  if (entry % 16 == 15) {
    format::AppendPrefixText(text, std::nullopt, std::nullopt);
  } else {
    const int region = (entry * 31) % kRegionCount;
    format::AppendPrefixText(text, Province(region) + CityName(region), kCardTypes[entry % 3]);
  }
  return text;
}

void PutFixed32(std::string& out, std::int32_t value) {
  char bytes[4];
  EncodeFixed32(bytes, value);
  out.append(bytes, 4);
}

// The whole file in the layout of core/address_format.h.
std::string BuildDatabase() {
  const std::int32_t n = format::kCompletePrefixCount;
  std::string index;
  std::string texts;
  auto offset = static_cast<std::int32_t>(format::FirstPrefixTextOffset(n));
  for (std::int32_t i = 0; i < n; ++i) {
    PutFixed32(index, offset + static_cast<std::int32_t>(texts.size()));
    texts += PrefixText(i);
  }
  const auto region_offset = offset + static_cast<std::int32_t>(texts.size());
  PutFixed32(index, region_offset);

  std::string file;
  PutFixed32(file, n);
  PutFixed32(file, region_offset);
  file += index;
  file += texts;
  PutFixed32(file, kRegionCount);
  for (int r = 0; r < kRegionCount; ++r) {
    char record[format::kRegionRecordSize];
    format::EncodeRegionRecord(record, Province(r), CityName(r), Postcode(r), AreaCode(r));
    file.append(record, sizeof record);
  }
  return file;
}

// The database, written once into a temporary directory and open for the
// whole run, as the window keeps it.
class BenchDatabase {
 public:
  BenchDatabase() {
    std::string dir = (std::filesystem::temp_directory_path() / "guishudi-bench-XXXXXX").string();
    if (::mkdtemp(dir.data()) == nullptr) std::abort();
    dir_ = dir;
    const std::string path = dir + "/address.dat";
    const std::string bytes = BuildDatabase();
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<long>(bytes.size()));
    db_ = DataFile::Open(path);
    if (!db_.Usable()) std::abort();
  }
  ~BenchDatabase() {
    db_.Close();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  const DataFile& db() const { return db_; }

 private:
  std::filesystem::path dir_;
  DataFile db_;
};

const DataFile& Database() {
  static const BenchDatabase database;
  return database.db();
}

void Query(benchmark::State& state, QueryMode mode, const std::string& input, bool strict) {
  const DataFile& db = Database();
  const QueryOutcome first = RunQuery(db, static_cast<int>(mode), input, strict);
  if (first.kind != QueryOutcome::Kind::kResult || first.text.ends_with(gbk::kNoMatch)) {
    state.SkipWithError("the query found nothing; the benchmark would measure the wrong path");
    return;
  }
  for (auto _ : state) {
    QueryOutcome outcome = RunQuery(db, static_cast<int>(mode), input, strict);
    benchmark::DoNotOptimize(outcome);
  }
  // Every query reads all region records once.
  state.SetItemsProcessed(state.iterations() * kRegionCount);
}

// 1380013xxxx: entry 80013, a known place of some province.
void BM_MobileLookup(benchmark::State& state) {
  Query(state, QueryMode::kMobile, "13800138000", true);
}

// A province and a city, strict: the regions of that city.
void BM_PlaceNameSearch(benchmark::State& state) {
  Query(state, QueryMode::kPlaceName, Province(1234) + " " + CityName(1234), true);
}

void BM_PostcodeSearch(benchmark::State& state) {
  Query(state, QueryMode::kPostcode, std::to_string(Postcode(2345)), true);
}

BENCHMARK(BM_MobileLookup)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlaceNameSearch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PostcodeSearch)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace guishudi
