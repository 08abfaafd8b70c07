// (c) libphonenumber's offline geocoder, the field's standard library,
// answering the same mobile numbers as the mobile lookup benchmark, in
// Chinese. It tells the place only: no card type and no region lines.
#include <benchmark/benchmark.h>
#include <phonenumbers/geocoding/phonenumber_offline_geocoder.h>
#include <phonenumbers/phonenumber.pb.h>
#include <phonenumbers/phonenumberutil.h>
#include <unicode/locid.h>

#include <string>
#include <vector>

#include "bench/bench_data.h"

namespace guishudi {
namespace {

using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberOfflineGeocoder;
using i18n::phonenumbers::PhoneNumberUtil;

constexpr int kNumberCount = 4096;  // as in query_bench

// The numbers as the geocoder takes them, made before the clock starts.
std::vector<PhoneNumber> Numbers() {
  std::vector<PhoneNumber> numbers;
  for (const std::string& text : bench::MobileNumbers(kNumberCount)) {
    PhoneNumber number;
    number.set_country_code(86);
    number.set_national_number(std::stoull(text));
    numbers.push_back(number);
  }
  return numbers;
}

void BM_LibphonenumberGeocoder(benchmark::State& state) {
  const PhoneNumberOfflineGeocoder geocoder;
  const icu::Locale chinese("zh", "CN");
  const std::vector<PhoneNumber> numbers = Numbers();
  if (geocoder.GetDescriptionForNumber(numbers[0], chinese).empty()) {
    state.SkipWithError("the geocoder knows nothing of these numbers");
  }
  std::size_t next = 0;
  for (auto _ : state) {
    std::string place = geocoder.GetDescriptionForNumber(numbers[next], chinese);
    benchmark::DoNotOptimize(place);
    next = (next + 1) % numbers.size();
  }
}

// The same from the number as text, as a user's input comes.
void BM_LibphonenumberParseAndGeocode(benchmark::State& state) {
  const PhoneNumberOfflineGeocoder geocoder;
  const PhoneNumberUtil& util = *PhoneNumberUtil::GetInstance();
  const icu::Locale chinese("zh", "CN");
  const std::vector<std::string> numbers = bench::MobileNumbers(kNumberCount);
  std::size_t next = 0;
  for (auto _ : state) {
    PhoneNumber number;
    if (util.Parse(numbers[next], "CN", &number) != PhoneNumberUtil::NO_PARSING_ERROR) {
      state.SkipWithError("a number did not parse");
      break;
    }
    std::string place = geocoder.GetDescriptionForNumber(number, chinese);
    benchmark::DoNotOptimize(place);
    next = (next + 1) % numbers.size();
  }
}

BENCHMARK(BM_LibphonenumberGeocoder)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LibphonenumberParseAndGeocode)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace guishudi
