// How long a conversion of the full-size sources takes: 200000 prefix lines
// in "address.txt" and 3500 region lines, about the size of the real
// national data, and again with the 400000 lines of "address_ext.txt". The
// fixed pause between the scratch file and the database is left out (pause
// 0): the figure is the work the converter itself does, and the pause is
// added to it where the figures are shown.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/bench_data.h"
#include "core/convert/converter.h"
#include "core/convert/source_parser.h"
#include "core/convert/source_reader.h"
#include "core/file/file_names.h"

namespace guishudi {
namespace {

// The whole conversion: read and check the sources, write the scratch
// file and the new database, flush it to the disk, rename it into place.
void Convert(benchmark::State& state, bench::Sources sources) {
  const bench::DataDir dir(sources);
  DataFile db;
  ConvertOptions options;
  options.pause = std::chrono::milliseconds(0);
  for (auto _ : state) {
    const ConvertResult result = ConvertDatabase(dir.path(), db, {}, options);
    if (result != ConvertResult::kConverted) state.SkipWithError("conversion failed");
    benchmark::DoNotOptimize(result);
  }
}

void BM_ConvertDatabase(benchmark::State& state) { Convert(state, bench::Sources::kPlain); }
BENCHMARK(BM_ConvertDatabase)->Unit(benchmark::kMillisecond);

void BM_ConvertDatabaseWithExtension(benchmark::State& state) {
  Convert(state, bench::Sources::kWithExtension);
}
BENCHMARK(BM_ConvertDatabaseWithExtension)->Unit(benchmark::kMillisecond);

// One source read and parsed as the converter does it.
template <typename Parser>
auto ReadAndParse(const std::string& path) {
  Parser parser;
  const SourceReading reading = ReadSourceFile(
      path, nullptr,
      [&](std::size_t number, std::string_view line) { return parser.Take(number, line); });
  return std::move(parser).Finish(reading);
}

// Reading and checking both sources only, nothing written.
void BM_ParseSources(benchmark::State& state) {
  const bench::DataDir dir(bench::Sources::kPlain);
  for (auto _ : state) {
    const PrefixSource parsed_prefixes =
        ReadAndParse<PrefixSourceParser>(dir.path() + std::string(files::kPrefixSource));
    const RegionSource parsed_regions =
        ReadAndParse<RegionSourceParser>(dir.path() + std::string(files::kRegionSource));
    if (!parsed_prefixes.fault.ok() || !parsed_regions.fault.ok()) {
      state.SkipWithError("malformed sources");
      break;
    }
    benchmark::DoNotOptimize(parsed_prefixes.texts.data());
    benchmark::DoNotOptimize(parsed_regions.records.data());
  }
}
BENCHMARK(BM_ParseSources)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace guishudi
