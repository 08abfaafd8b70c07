// The C library on the full-size database: one lookup on a held handle,
// the vector call per number over a million numbers of every block, and
// opening with the first answer, in process.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/bench_data.h"
#include "guishudi/guishudi.h"

namespace guishudi {
namespace {

constexpr int kNumberCount = 4096;
constexpr int kManyCount = 1000000;

const bench::DataDir& Data() {
  static const bench::DataDir data;
  return data;
}

// A handle open for the whole run, as a service keeps it.
guishudi_db* Handle() {
  static guishudi_db* const db = [] {
    guishudi_db* opened = nullptr;
    if (guishudi_open(Data().database().c_str(), &opened) != GUISHUDI_OK) std::abort();
    return opened;
  }();
  return db;
}

void BM_LibMobile(benchmark::State& state) {
  guishudi_db* db = Handle();
  const std::vector<std::string> numbers = bench::MobileNumbers(kNumberCount);
  std::size_t i = 0;
  for (auto _ : state) {
    guishudi_answer answer;
    benchmark::DoNotOptimize(guishudi_mobile(db, numbers[i].c_str(), &answer));
    benchmark::DoNotOptimize(answer.place);
    i = (i + 1) % numbers.size();
  }
}
BENCHMARK(BM_LibMobile);

// A million numbers a call; the time of one number is the time shown
// divided by the items.
void BM_LibMobileMany(benchmark::State& state) {
  guishudi_db* db = Handle();
  std::vector<std::int64_t> numbers;
  for (const std::string& text : bench::EveryBlockMobileNumbers(kManyCount)) {
    numbers.push_back(std::stoll(text));
  }
  std::vector<std::uint32_t> places(numbers.size());
  std::vector<std::uint16_t> card_types(numbers.size());
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        guishudi_mobile_many(db, numbers.data(), numbers.size(), places.data(), card_types.data()));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(numbers.size()));
}
BENCHMARK(BM_LibMobileMany)->Unit(benchmark::kMillisecond);

void BM_LibOpenAndFirstAnswer(benchmark::State& state) {
  const std::string path = Data().database();
  const std::string number = bench::MobileNumbers(1)[0];
  for (auto _ : state) {
    guishudi_db* db = nullptr;
    if (guishudi_open(path.c_str(), &db) != GUISHUDI_OK) std::abort();
    guishudi_answer answer;
    benchmark::DoNotOptimize(guishudi_mobile(db, number.c_str(), &answer));
    guishudi_close(db);
  }
}
BENCHMARK(BM_LibOpenAndFirstAnswer)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace guishudi
