// The layout of "address.dat", described once. docs/address_format.md has
// the same table for readers of the file who are not readers of this code.
//
//   offset      size        field
//   0           4           N, number of prefix entries (200000 when complete)
//   4           4           R, offset of the region section
//   8           4 * (N+1)   prefix index: entry i is where prefix text i
//                           starts; entry N is where the last one ends (= R)
//   4N + 12     variable    the N prefix texts, back to back
//   R           4           M, number of region records
//   R + 4       36 * M      region records, in source order
//   R + 4 + 36M variable    optional: the extension for the 140-149 and
//                           160-199 blocks, core/address_extension.h
//
// All integers are 32-bit little-endian two's complement unless noted; all
// text is GBK exactly as it stood in the sources.
//
// Prefix text: place name, a zero byte, card type (no terminator). An
// unknown name is stored as two zero bytes, an unknown type as one zero
// byte, so "unknown, unknown" is three zero bytes.
//
// Region record (36 bytes):
//   0   25  province, zero byte, city, zero byte, zero fill
//   25  3   alignment gap (written as zeros, ignored when read)
//   28  4   postcode (a leading 0 is lost: 010000 is stored as 10000)
//   32  2   area code, signed 16-bit, without its leading 0
//   34  2   alignment gap (written as zeros, ignored when read)
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/little_endian.h"

namespace guishudi::format {

inline constexpr std::int32_t kCompletePrefixCount = 200000;
inline constexpr std::int64_t kPrefixCountOffset = 0;
inline constexpr std::int64_t kRegionOffsetOffset = 4;
inline constexpr std::int64_t kPrefixIndexOffset = 8;
inline constexpr std::int64_t kIndexEntrySize = 4;

// Prefix texts are read into a zero-filled area of this size, so one holds
// at most kMaxPrefixTextSize bytes and always ends in a zero byte.
inline constexpr std::size_t kPrefixReadAreaSize = 100;
inline constexpr std::size_t kMaxPrefixTextSize = kPrefixReadAreaSize - 1;

inline constexpr std::size_t kRegionRecordSize = 36;
inline constexpr std::size_t kNameAreaSize = 25;
inline constexpr std::size_t kMaxProvinceAndCitySize = kNameAreaSize - 2;
inline constexpr std::size_t kPostcodeOffset = 28;
inline constexpr std::size_t kAreaCodeOffset = 32;

inline constexpr std::int32_t kFirstPrefixLow = 1300000;  // 130 to 139
inline constexpr std::int32_t kEndPrefixLow = 1400000;
inline constexpr std::int32_t kFirstPrefixHigh = 1500000;  // 150 to 159
inline constexpr std::int32_t kEndPrefixHigh = 1600000;

// Where prefix text i's index entry lies, and where the first text starts.
constexpr std::int64_t IndexEntryOffset(std::int64_t i) {
  return kPrefixIndexOffset + kIndexEntrySize * i;
}
constexpr std::int64_t FirstPrefixTextOffset(std::int64_t prefix_count) {
  return IndexEntryOffset(prefix_count + 1);
}

// The index entry of a 7-digit prefix, or nothing for a prefix outside the
// 130-139 and 150-159 blocks.
constexpr std::optional<std::int32_t> PrefixEntry(std::int32_t prefix) {
  if (prefix >= kFirstPrefixLow && prefix < kEndPrefixLow) return prefix - kFirstPrefixLow;
  if (prefix >= kFirstPrefixHigh && prefix < kEndPrefixHigh) {
    return prefix - kFirstPrefixHigh + (kEndPrefixLow - kFirstPrefixLow);
  }
  return std::nullopt;
}

// The decoded content of a prefix text; an empty optional is "unknown".
struct PrefixText {
  std::optional<std::string> place_name;
  std::optional<std::string> card_type;
};

// Decodes a prefix text. REQUIRES: area holds the text followed by at least
// one zero byte (the zero-filled read area guarantees it).
PrefixText DecodePrefixText(std::string_view area);

// Appends the stored form of a prefix text to dst; nothing stands for
// "unknown". The caller keeps the result within kMaxPrefixTextSize.
void AppendPrefixText(std::string& dst, std::optional<std::string_view> place_name,
                      std::optional<std::string_view> card_type);

struct RegionRecord {
  std::string province;
  std::string city;
  std::int32_t postcode = 0;
  std::int16_t area_code = 0;
};

// Decodes one record. REQUIRES: src holds kRegionRecordSize bytes.
RegionRecord DecodeRegionRecord(const char* src);

// One record's fields as they lie in the bytes read: the names point into
// those bytes and are valid as long as they are. What a scan uses, so that
// looking at a record costs no copy.
struct RegionView {
  std::string_view province;
  std::string_view city;
  std::int32_t postcode = 0;
  std::int16_t area_code = 0;
};

// The same decoding as DecodeRegionRecord, without copying the names.
// REQUIRES: src holds kRegionRecordSize bytes.
inline RegionView ViewRegionRecord(const char* src) {
  const std::string_view names(src, kNameAreaSize);
  RegionView view;
  view.province = names.substr(0, names.find('\0'));
  if (view.province.size() < names.size()) {
    const std::string_view rest = names.substr(view.province.size() + 1);
    view.city = rest.substr(0, rest.find('\0'));
  }
  view.postcode = DecodeFixed32(src + kPostcodeOffset);
  view.area_code = DecodeFixed16(src + kAreaCodeOffset);
  return view;
}

// Encodes one record with zero-filled gaps. REQUIRES: dst holds
// kRegionRecordSize bytes, province.size() + city.size() <=
// kMaxProvinceAndCitySize.
void EncodeRegionRecord(char* dst, std::string_view province, std::string_view city,
                        std::int32_t postcode, std::int16_t area_code);

}  // namespace guishudi::format
