// Writes a synthetic file in the phone.dat layout for the import's
// benchmark, as large as the community files of today:
//   make_phone_dat <file> <count>
// <count> prefixes spread evenly over 130-199, each with the place of the
// benchmarks' region it would have in address.txt (core/format/phone_dat.h has the
// layout). Nothing of a published file is used: the places are the made-up
// ones of bench_data.
#include <optional>
#include <string>
#include <vector>

#include "bench/bench_data.h"
#include "codec/gbk_codec.h"
#include "core/format/phone_dat.h"
#include "core/format/prefix_slots.h"

namespace guishudi::bench {
namespace {

std::string Utf8(const codec::GbkCodec& codec, const std::string& gbk) {
  return codec.GbkToUtf8(gbk).bytes;
}

std::string PhoneDat(int count) {
  const codec::GbkCodec codec;
  std::vector<std::string> records;
  for (int r = 0; r < kRegionCount; ++r) {
    records.push_back(Utf8(codec, Province(r)) + "|" + Utf8(codec, City(r)) + "|" +
                      std::to_string(Postcode(r)) + "|0" + std::to_string(AreaCode(r)));
  }
  records.emplace_back("|||");  // the prefixes of unknown place
  std::vector<phone_dat::Entry> entries;
  entries.reserve(static_cast<std::size_t>(count));
  constexpr std::int64_t kSpan = format::kEndPrefix - format::kFirstPrefix;
  for (int i = 0; i < count; ++i) {
    const int region = RegionOfPrefixLine(i);
    entries.push_back(
        {static_cast<std::uint32_t>(format::kFirstPrefix + std::int64_t{i} * kSpan / count),
         static_cast<std::uint32_t>(region < 0 ? kRegionCount : region),
         static_cast<std::uint8_t>(1 + i / 1000 % 8)});
  }
  return phone_dat::Write("2502", records, entries);
}

}  // namespace
}  // namespace guishudi::bench

int main(int argc, char** argv) {
  using namespace guishudi::bench;
  const auto arguments = ReadMakerArguments(argc, argv, MakerTarget::kFile);
  if (!arguments) return 2;
  return WriteFile(arguments->target, PhoneDat(arguments->count)) ? 0 : 1;
}
