// Writes the widest database the converter accepts, for the batch's answers
// that list every region:
//   make_wide_database <directory> <count>
// a region file of 100000 lines all in one province (each city and postcode
// different), one prefix whose place is that province, the address.dat the
// program's converter makes of them, and numbers.txt with <count> numbers
// of that prefix. A loose lookup of each lists all 100000 regions.
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

#include "bench/bench_data.h"
#include "bench/synthetic_names.h"
#include "core/convert/converter.h"
#include "core/file/file_names.h"
#include "core/format/address_format.h"

namespace guishudi::bench {
namespace {

constexpr std::string_view kProvince = "\xc4\xda\xc3\xc9\xb9\xc5";          // 内蒙古
constexpr std::string_view kCardType = "\xd6\xd0\xb9\xfa\xd2\xc6\xb6\xaf";  // 中国移动

bool MakeWideDatabase(const std::string& dir, int count) {
  const std::string prefixes =
      "1*\r\n1300000*0471*" + std::string(kProvince) + "*" + std::string(kCardType) + "\r\n";
  const int regions = format::kMaxRegionCount;
  std::string lines = std::to_string(regions) + "*\r\n";
  for (int i = 0; i < regions; ++i) {
    lines += std::string(kProvince) + "*" + CityName(i) + std::to_string(i) + "*" +
             std::to_string(100000 + i) + "*" + std::to_string(470 + i % 100) + "\r\n";
  }
  if (!WriteFile(dir + std::string(files::kPrefixSource), prefixes) ||
      !WriteFile(dir + std::string(files::kRegionSource), lines)) {
    return false;
  }
  DataFile none;
  ConvertOptions options;
  options.pause = std::chrono::milliseconds(0);
  if (ConvertDatabase(dir, none, {}, options) != ConvertResult::kConverted) return false;
  std::string numbers;
  for (int i = 0; i < count; ++i) numbers += std::to_string(13000000000LL + i % 10000) + "\n";
  return WriteFile(dir + "numbers.txt", numbers);
}

}  // namespace
}  // namespace guishudi::bench

int main(int argc, char** argv) {
  using namespace guishudi::bench;
  const auto arguments = ReadMakerArguments(argc, argv, MakerTarget::kDirectory);
  if (!arguments) return 2;
  if (!MakeWideDatabase(arguments->target, arguments->count)) {
    std::fprintf(stderr, "%s: the database in %s could not be made\n", argv[0],
                 arguments->target.c_str());
    return 1;
  }
  return 0;
}
