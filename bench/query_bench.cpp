// One query on the full-size database the program's converter makes of the
// benchmark's own sources, in process, through RunQuery as the window asks
// it; and beside the mobile lookup, in the same run:
//   (a) the baseline: the same lookup with the region section read the
//       original way, one 36-byte read system call per record;
//   (b) the floor: one read of the whole region section into memory and one
//       pass over its bytes (a byte sum), which no lookup that reads the
//       section afresh can beat.
// Every query reads the region section afresh, so the region count is what
// the figures depend on.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/bench_data.h"
#include "core/file/data_file.h"
#include "core/format/address_format.h"
#include "core/format/gbk_texts.h"
#include "core/format/little_endian.h"
#include "core/format/text.h"
#include "core/query/address_reader.h"
#include "core/query/place_match.h"
#include "core/query/query.h"
#include "core/query/region_search.h"

namespace guishudi {
namespace {

// Numbers asked in turn, so that no one place's answer is all that is timed.
constexpr int kNumberCount = 4096;

// The converted database, made once and open for the whole run, as the
// window keeps it.
class BenchDatabase {
 public:
  BenchDatabase() : db_(DataFile::Open(dir_.database())) {}
  [[nodiscard]] const DataFile& db() const { return db_; }

 private:
  bench::DataDir dir_;
  DataFile db_;
};

const DataFile& Database() {
  static const BenchDatabase database;
  return database.db();
}

const std::vector<std::string>& Numbers() {
  static const std::vector<std::string> numbers = bench::MobileNumbers(kNumberCount);
  return numbers;
}

const std::vector<std::string>& ExtensionNumbers() {
  static const std::vector<std::string> numbers = bench::ExtensionMobileNumbers(kNumberCount);
  return numbers;
}

void CheckUsable(benchmark::State& state, const DataFile& db) {
  if (!db.Usable()) state.SkipWithError("the benchmark database could not be made or opened");
}

void Query(benchmark::State& state, QueryMode mode, const std::string& input, bool strict) {
  const DataFile& db = Database();
  CheckUsable(state, db);
  const QueryOutcome first = RunQuery(db, mode, input, strict);
  if (first.kind != QueryOutcome::Kind::kResult || first.text.ends_with(gbk::kNoMatch)) {
    state.SkipWithError("the query found nothing; the benchmark would measure the wrong path");
    return;
  }
  for (auto _ : state) {
    QueryOutcome outcome = RunQuery(db, mode, input, strict);
    benchmark::DoNotOptimize(outcome);
  }
}

// Numbers of every prefix in turn, unknown places included (one in sixteen).
void MobileLookups(benchmark::State& state, const std::vector<std::string>& numbers) {
  const DataFile& db = Database();
  CheckUsable(state, db);
  std::size_t next = 0;
  for (auto _ : state) {
    QueryOutcome outcome = RunQuery(db, QueryMode::kMobile, numbers[next], true);
    benchmark::DoNotOptimize(outcome);
    next = (next + 1) % numbers.size();
  }
}

void BM_MobileLookup(benchmark::State& state) { MobileLookups(state, Numbers()); }

// The same through the extension's directory and pages, on the same
// places: the two should take the same time.
void BM_MobileLookupExtension(benchmark::State& state) {
  const QueryOutcome first = RunQuery(Database(), QueryMode::kMobile, ExtensionNumbers()[0], true);
  if (first.kind != QueryOutcome::Kind::kResult) {
    state.SkipWithError("the database has no extension");
    return;
  }
  MobileLookups(state, ExtensionNumbers());
}

// A city's name alone: loose, either name may match.
void BM_PlaceNameOneWord(benchmark::State& state) {
  Query(state, QueryMode::kPlaceName, bench::City(1234), true);
}

// A province and a city, strict: the regions of that city.
void BM_PlaceNameProvinceCity(benchmark::State& state) {
  Query(state, QueryMode::kPlaceName, bench::Province(1234) + " " + bench::City(1234), true);
}

void BM_PostcodeSearch(benchmark::State& state) {
  Query(state, QueryMode::kPostcode, std::to_string(bench::Postcode(2345)), true);
}

void BM_AreaCodeSearch(benchmark::State& state) {
  // Typed with its leading 0, as area codes are written.
  std::string area_code = std::to_string(bench::AreaCode(2345));
  area_code.insert(area_code.begin(), '0');
  Query(state, QueryMode::kAreaCode, area_code, true);
}

// (a) The mobile lookup with the original region scan: the same prefix read,
// header and match, but one positioned read of 36 bytes per record, each
// decoded into its own record with copies of both names.
std::string BaselineMobileLookup(const DataFile& db, std::string_view number) {
  const auto entry = format::PrefixEntry(ReadIntegerOr(number.substr(0, 7), 0));
  const PrefixLookup prefix = ReadPrefixText(db, entry.value_or(0));
  std::string text = MobileNumberLine(number) + MobilePlaceLines(prefix.text);

  const PlaceQuery query = PlaceQueryFromPlaceName(prefix.text.place_name.value_or(""), true);
  std::array<char, 4> word{};
  if (!ReadExactly(db, format::kRegionOffsetOffset, word).ok()) return {};
  const std::int64_t region_offset = DecodeFixed32(word.data());
  if (!ReadExactly(db, region_offset, word).ok()) return {};
  const std::int32_t count = DecodeFixed32(word.data());
  std::array<char, format::kRegionRecordSize> record_bytes{};
  int n = 0;
  std::string lines;
  for (std::int32_t r = 0; r < count; ++r) {
    const std::int64_t at = region_offset + 4 + std::int64_t{r} * format::kRegionRecordSize;
    if (!ReadExactly(db, at, record_bytes).ok()) return {};
    const format::RegionRecord record = format::DecodeRegionRecord(record_bytes.data());
    if (PlaceMatches(query, record.province, record.city)) {
      AppendRegionLine(lines, ++n,
                       {record.province, record.city, record.postcode, record.area_code});
    }
  }
  return text + (lines.empty() ? std::string(gbk::kNoMatch) : lines);
}

void BM_BaselineMobileLookup(benchmark::State& state) {
  const DataFile& db = Database();
  CheckUsable(state, db);
  const std::vector<std::string>& numbers = Numbers();
  // It must give the program's answer, or it would time something else.
  for (int k = 0; k < 64; ++k) {
    const QueryOutcome outcome = RunQuery(db, QueryMode::kMobile, numbers[k], true);
    if (BaselineMobileLookup(db, numbers[k]) != outcome.text) {
      state.SkipWithError("the baseline's answer differs from the program's");
      return;
    }
  }
  std::size_t next = 0;
  for (auto _ : state) {
    std::string text = BaselineMobileLookup(db, numbers[next]);
    benchmark::DoNotOptimize(text);
    next = (next + 1) % numbers.size();
  }
}

// (b) The floor: the region section in one read into a buffer made before
// the clock starts, then a sum of every byte.
void BM_FloorReadSectionOnce(benchmark::State& state) {
  const DataFile& db = Database();
  CheckUsable(state, db);
  std::array<char, 4> word{};
  if (!ReadExactly(db, format::kRegionOffsetOffset, word).ok()) return;
  const std::int64_t region_offset = DecodeFixed32(word.data());
  if (!ReadExactly(db, region_offset, word).ok()) return;
  const std::size_t bytes =
      static_cast<std::size_t>(DecodeFixed32(word.data())) * format::kRegionRecordSize;
  std::vector<char> section(bytes);
  for (auto _ : state) {
    if (!ReadExactly(db, region_offset + 4, section).ok()) state.SkipWithError("short read");
    std::uint32_t sum = 0;
    for (const char c : section) sum += static_cast<unsigned char>(c);
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}

BENCHMARK(BM_MobileLookup)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MobileLookupExtension)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlaceNameOneWord)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlaceNameProvinceCity)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PostcodeSearch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AreaCodeSearch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BaselineMobileLookup)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloorReadSectionOnce)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace guishudi
