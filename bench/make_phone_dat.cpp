// Writes a synthetic file in the phone.dat layout for the import's
// benchmark, as large as the community files of today:
//   make_phone_dat <file> <count>
// <count> prefixes spread evenly over 130-199, each with the place of the
// benchmarks' region it would have in address.txt (core/format/phone_dat.h has the
// layout). Nothing of a published file is used: the places are the made-up
// ones of bench_data. A <count> of 0 writes instead the worst file for the
// import's memory: as large as it reads, of the shortest records (some 14
// million), one for each prefix of the first 700,000.
#include <optional>
#include <string>
#include <vector>

#include "bench/bench_data.h"
#include "codec/gbk_codec.h"
#include "core/format/little_endian.h"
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

// The largest file the import reads, of empty records "|||", the first
// kPrefixSlotCount of them each named by a prefix from 1300000 up.
std::string LargestPhoneDat() {
  constexpr std::string_view kRecord{"|||\0", 4};
  constexpr auto kEntries = static_cast<std::size_t>(format::kPrefixSlotCount);
  const auto size = static_cast<std::size_t>(phone_dat::kMaxFileSize);
  const std::size_t records =
      (size - phone_dat::kHeaderSize - kEntries * phone_dat::kIndexEntrySize) / kRecord.size();
  std::string out("2502");
  out.resize(phone_dat::kHeaderSize);
  const auto index = static_cast<std::int32_t>(phone_dat::kHeaderSize + records * kRecord.size());
  EncodeFixed32(out.data() + phone_dat::kVersionSize, index);
  out.reserve(size);
  for (std::size_t r = 0; r < records; ++r) out += kRecord;
  char entry[phone_dat::kIndexEntrySize];
  for (std::size_t e = 0; e < kEntries; ++e) {
    EncodeFixed32(entry, format::kFirstPrefix + static_cast<std::int32_t>(e));
    EncodeFixed32(entry + 4,
                  static_cast<std::int32_t>(phone_dat::kHeaderSize + e * kRecord.size()));
    entry[8] = 1;
    out.append(entry, sizeof entry);
  }
  return out;
}

}  // namespace
}  // namespace guishudi::bench

int main(int argc, char** argv) {
  using namespace guishudi::bench;
  const auto arguments = ReadMakerArguments(argc, argv, MakerTarget::kFile);
  if (!arguments) return 2;
  const std::string bytes = arguments->count == 0 ? LargestPhoneDat() : PhoneDat(arguments->count);
  return WriteFile(arguments->target, bytes) ? 0 : 1;
}
