// The layout of "address.dat", described once. docs/address_format.md has
// the same table for readers of the file who are not readers of this code.
//
//   offset      size        field
//   0           4           N, number of prefix entries (200000 when complete)
//   4           4           R, offset of the region section
//   8           4 * (N+1)   prefix index: entry i is where prefix text i
//                           starts; entry N is where the last one ends (= R)
//   4N + 12     variable    the N prefix texts, back to back
//   R           4           M, number of region records (kMaxRegionCount at most)
//   R + 4       36 * M      region records, in source order
//   R + 4 + 36M variable    optional: the extension for the 140-149 and
//                           160-199 blocks, core/format/address_extension.h
//
// All integers are 32-bit little-endian two's complement unless noted; all
// text is GBK as it stood in the sources (a UTF-8 source is converted).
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

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/format/little_endian.h"

namespace guishudi::format {

inline constexpr std::int64_t kPrefixCountOffset = 0;
inline constexpr std::int64_t kRegionOffsetOffset = 4;
inline constexpr std::int64_t kPrefixIndexOffset = 8;
inline constexpr std::int64_t kIndexEntrySize = 4;

// A mobile number is looked up by its first seven digits, its prefix.
inline constexpr std::size_t kPrefixDigits = 7;

// Prefix texts are read into a zero-filled area of this size, so one holds
// at most kMaxPrefixTextSize bytes and always ends in a zero byte.
inline constexpr std::size_t kPrefixReadAreaSize = 100;
inline constexpr std::size_t kMaxPrefixTextSize = kPrefixReadAreaSize - 1;

inline constexpr std::size_t kRegionRecordSize = 36;
// M, the count of region records, before the records at R.
inline constexpr std::size_t kRegionCountSize = 4;
// The most region records a file may hold: far above any real list (the
// national data has some 3500), and small enough that one query's scan
// and answer stay quick. A count above it is damage.
inline constexpr std::int32_t kMaxRegionCount = 100000;
inline constexpr std::size_t kNameAreaSize = 25;
inline constexpr std::size_t kMaxProvinceAndCitySize = kNameAreaSize - 2;
inline constexpr std::size_t kPostcodeOffset = 28;
inline constexpr std::size_t kAreaCodeOffset = 32;
// A postcode is shown with at least this many digits: the file stores
// 010000 as 10000.
inline constexpr int kPostcodeDigits = 6;

// A block of seven-digit mobile prefixes: first_prefix up to (not
// including) end_prefix take the index entries from first_entry on, one
// each, in order.
struct MobileBlock {
  std::int32_t first_prefix = 0;
  std::int32_t end_prefix = 0;
  std::int32_t first_entry = 0;

  [[nodiscard]] constexpr std::int32_t size() const { return end_prefix - first_prefix; }
  [[nodiscard]] constexpr std::int32_t end_entry() const { return first_entry + size(); }
  [[nodiscard]] constexpr bool HoldsPrefix(std::int32_t prefix) const {
    return prefix >= first_prefix && prefix < end_prefix;
  }
  [[nodiscard]] constexpr bool HoldsEntry(std::int32_t entry) const {
    return entry >= first_entry && entry < end_entry();
  }
};

// The blocks of the prefix index, in index order. Every user of the
// prefix ranges walks this table (or one like it for further blocks), so a
// block is added here and nowhere else.
inline constexpr std::array<MobileBlock, 2> kMobileBlocks = {{
    {1300000, 1400000, 0},       // 130 to 139
    {1500000, 1600000, 100000},  // 150 to 159
}};

// The entry of prefix in blocks, or nothing when no block holds it.
constexpr std::optional<std::int32_t> EntryInBlocks(std::span<const MobileBlock> blocks,
                                                    std::int32_t prefix) {
  for (const MobileBlock& block : blocks) {
    if (block.HoldsPrefix(prefix)) return block.first_entry + (prefix - block.first_prefix);
  }
  return std::nullopt;
}

// The prefix of entry in blocks, or nothing when no block holds it.
constexpr std::optional<std::int32_t> PrefixInBlocks(std::span<const MobileBlock> blocks,
                                                     std::int32_t entry) {
  for (const MobileBlock& block : blocks) {
    if (block.HoldsEntry(entry)) return block.first_prefix + (entry - block.first_entry);
  }
  return std::nullopt;
}

// The number of entries blocks take, when they follow each other from
// entry 0 without a gap.
constexpr std::int32_t EntryCount(std::span<const MobileBlock> blocks) {
  std::int32_t end = 0;
  for (const MobileBlock& block : blocks) end = block.end_entry();
  return end;
}

constexpr bool BlocksFollowEachOther(std::span<const MobileBlock> blocks) {
  std::int32_t next = 0;
  for (const MobileBlock& block : blocks) {
    if (block.first_entry != next || block.size() <= 0) return false;
    next = block.end_entry();
  }
  return true;
}
static_assert(BlocksFollowEachOther(kMobileBlocks));

// N of a database that holds every prefix of kMobileBlocks.
inline constexpr std::int32_t kCompletePrefixCount = EntryCount(kMobileBlocks);

// Where prefix text i's index entry lies, and where the first text starts.
constexpr std::int64_t IndexEntryOffset(std::int64_t i) {
  return kPrefixIndexOffset + kIndexEntrySize * i;
}
constexpr std::int64_t FirstPrefixTextOffset(std::int64_t prefix_count) {
  return IndexEntryOffset(prefix_count + 1);
}

// The index entry of a 7-digit prefix, or nothing for a prefix outside
// kMobileBlocks.
constexpr std::optional<std::int32_t> PrefixEntry(std::int32_t prefix) {
  return EntryInBlocks(kMobileBlocks, prefix);
}

// The 7-digit prefix of an index entry, or nothing past kCompletePrefixCount.
constexpr std::optional<std::int32_t> EntryPrefix(std::int32_t entry) {
  return PrefixInBlocks(kMobileBlocks, entry);
}

// The decoded content of a prefix text; an empty optional is "unknown".
struct PrefixText {
  std::optional<std::string> place_name;
  std::optional<std::string> card_type;
};

// Decodes a prefix text. REQUIRES: area holds the text followed by at least
// one zero byte (the zero-filled read area guarantees it).
PrefixText DecodePrefixText(std::string_view area);

// A prefix text as stored, read but not decoded. Equal stored bytes decode
// to equal texts, so a reader of many prefixes can tell a text it has met
// before without decoding it again.
struct StoredPrefixText {
  std::array<char, kMaxPrefixTextSize> area;  // the bytes, then whatever was there
  std::size_t size = 0;                       // of the bytes

  [[nodiscard]] std::string_view bytes() const { return {area.data(), size}; }
  // The text, as decoded from the zero-filled read area.
  [[nodiscard]] PrefixText Decode() const;
};

// The prefix texts of a whole file held in memory, for a caller that walks
// many of them: the bytes of text `entry` where they lie plainly, as
// ReadStoredPrefixText would read them (an entry below the file's count,
// its two index entries and its text inside the file, a text of 1 to
// kMaxPrefixTextSize bytes). Nothing for any other entry: an unknown, an
// empty, a cut or a damaged text is for the reader to tell.
class PlainPrefixTexts {
 public:
  explicit PlainPrefixTexts(std::string_view file)
      : file_(file),
        count_(file.size() >= kIndexEntrySize ? DecodeFixed32(file.data() + kPrefixCountOffset)
                                              : 0) {}

  [[nodiscard]] std::optional<std::string_view> Text(std::int32_t entry) const {
    if (entry < 0 || entry >= count_) return std::nullopt;
    const std::int64_t ends = IndexEntryOffset(entry);
    if (ends + 2 * kIndexEntrySize > static_cast<std::int64_t>(file_.size())) return std::nullopt;
    const std::int64_t start = DecodeFixed32(file_.data() + ends);
    const std::int64_t end = DecodeFixed32(file_.data() + ends + kIndexEntrySize);
    if (start < 0 || end <= start || end - start > static_cast<std::int64_t>(kMaxPrefixTextSize) ||
        end > static_cast<std::int64_t>(file_.size())) {
      return std::nullopt;
    }
    return file_.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
  }

 private:
  std::string_view file_;
  std::int32_t count_;
};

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

}  // namespace guishudi::format
