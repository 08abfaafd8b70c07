#include "bench/bench_data.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "bench/synthetic_names.h"
#include "core/convert/converter.h"
#include "core/file/file_names.h"
#include "core/format/address_format.h"
#include "core/format/gbk_texts.h"

namespace guishudi::bench {
namespace {

constexpr std::string_view kProvinceSuffix = "\xca\xa1";  // 省
constexpr std::string_view kCitySuffix = "\xca\xd0";      // 市

int ProvinceIndex(int region) {
  return region / kRegionsPerProvince % static_cast<int>(gbk::kProvinceTable.size());
}

}  // namespace

std::string Province(int region) { return std::string(gbk::kProvinceTable[ProvinceIndex(region)]); }

std::string City(int region) {
  return region % kRegionsPerProvince == 0 ? std::string() : CityName(region);
}

// Two digits for the province, as real postcodes begin, then the city.
std::int32_t Postcode(int region) {
  return (10 + 2 * ProvinceIndex(region)) * 10000 + region % kRegionsPerProvince * 100;
}

// Three digits without the leading 0, as most are; 10 and 20 to 29 appear
// for the first regions, as for the largest cities.
std::int16_t AreaCode(int region) {
  if (region < 11) return static_cast<std::int16_t>(region == 0 ? 10 : 19 + region);
  return static_cast<std::int16_t>(310 + region % 690);
}

int RegionOfPrefixLine(int line) { return line % 16 == 15 ? -1 : (line * 31) % kRegionCount; }

std::int32_t PrefixOfLine(int line) { return format::EntryPrefix(line).value_or(0); }

std::int32_t PrefixOfExtensionLine(int line) { return kExtensionLines.first_prefix + line; }

namespace {

// A prefix source as the real one looks: CR LF line ends, the prefix and an
// area code in the skipped fields, the place named with its 省 and 市.
std::string PrefixSourceText(int count, std::string_view name, std::int32_t (*prefix_of)(int)) {
  static const std::string kCardTypes[] = {
      "\xd2\xc6\xb6\xaf\xc8\xab\xc7\xf2\xcd\xa8",  // 移动全球通
      "\xc1\xaa\xcd\xa8\xc8\xe7\xd2\xe2\xcd\xa8",  // 联通如意通
      "\xb6\xaf\xb8\xd0\xb5\xd8\xb4\xf8",          // 动感地带
  };
  std::string text = std::to_string(count) + "*" + std::string(name) + "\r\n";
  text.reserve(static_cast<std::size_t>(count) * 40);
  for (int i = 0; i < count; ++i) {
    const int region = RegionOfPrefixLine(i);
    text += std::to_string(prefix_of(i)) + "*0";
    if (region < 0) {
      text.append("*").append(gbk::kUnknown).append("*").append(gbk::kUnknown);
    } else {
      text += std::to_string(AreaCode(region)) + "*" + Province(region) +
              std::string(kProvinceSuffix) + City(region) + std::string(kCitySuffix) + "*" +
              kCardTypes[i % 3];
    }
    text += "\r\n";
  }
  return text;
}

}  // namespace

std::string PrefixSourceText() {
  return PrefixSourceText(kPrefixCount, files::kPrefixSource, &PrefixOfLine);
}

std::string ExtensionSourceText() {
  return PrefixSourceText(kExtensionPrefixCount, files::kExtensionSource, &PrefixOfExtensionLine);
}

std::string RegionSourceText() {
  // 全国邮编与区号
  std::string text = std::to_string(kRegionCount) +
                     "*\xc8\xab\xb9\xfa\xd3\xca\xb1\xe0\xd3\xeb\xc7\xf8\xba\xc5\r\n";
  for (int r = 0; r < kRegionCount; ++r) {
    text += Province(r) + "*" + City(r) + "*" + std::to_string(Postcode(r)) + "*0" +
            std::to_string(AreaCode(r)) + "\r\n";
  }
  return text;
}

namespace {

std::vector<std::string> MobileNumbers(int count, int lines, std::int32_t (*prefix_of)(int)) {
  std::vector<std::string> numbers;
  numbers.reserve(static_cast<std::size_t>(count));
  std::uint32_t state = 20240601;
  for (int k = 0; k < count; ++k) {
    state = state * 1664525u + 1013904223u;  // a fixed linear congruential sequence
    const int line = static_cast<int>((state >> 8) % static_cast<std::uint32_t>(lines));
    const auto subscriber = static_cast<int>((state >> 4) % 10000);
    std::string number = std::to_string(prefix_of(line));
    const std::string tail = std::to_string(10000 + subscriber);
    number += tail.substr(1);
    numbers.push_back(std::move(number));
  }
  return numbers;
}

}  // namespace

std::vector<std::string> MobileNumbers(int count) {
  return MobileNumbers(count, kPrefixCount, &PrefixOfLine);
}

std::vector<std::string> ExtensionMobileNumbers(int count) {
  return MobileNumbers(count, kExtensionPrefixCount, &PrefixOfExtensionLine);
}

std::vector<std::string> EveryBlockMobileNumbers(int count) {
  constexpr std::int32_t kFirst = format::kMobileBlocks.front().first_prefix;
  constexpr std::int32_t kEnd = format::kExtensionBlocks.back().end_prefix;
  return MobileNumbers(count, kEnd - kFirst, [](int line) { return kFirst + line; });
}

DataDir::DataDir(Sources sources) {
  std::string pattern = (std::filesystem::temp_directory_path() / "guishudi-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  path_ = pattern + "/";
  if (!MakeDatabase(path_, sources)) std::abort();
}

DataDir::~DataDir() {
  if (keep_) return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string DataDir::database() const { return path_ + std::string(files::kDatabase); }

bool MakeDatabase(const std::string& dir, Sources sources) {
  if (!WriteFile(dir + std::string(files::kPrefixSource), PrefixSourceText()) ||
      !WriteFile(dir + std::string(files::kRegionSource), RegionSourceText()) ||
      (sources == Sources::kWithExtension &&
       !WriteFile(dir + std::string(files::kExtensionSource), ExtensionSourceText()))) {
    return false;
  }
  DataFile none;
  ConvertOptions options;
  options.pause = std::chrono::milliseconds(0);
  return ConvertDatabase(dir, none, {}, options) == ConvertResult::kConverted;
}

bool WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

std::optional<MakerArguments> ReadMakerArguments(int argc, char** argv, MakerTarget target) {
  const bool directory = target == MakerTarget::kDirectory;
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <%s> <count>\n", argv[0], directory ? "directory" : "file");
    return std::nullopt;
  }
  MakerArguments arguments{argv[1], std::atoi(argv[2])};
  if (directory && !arguments.target.ends_with('/')) arguments.target += '/';
  return arguments;
}

}  // namespace guishudi::bench
