// The extension of "address.dat" for the mobile blocks 140-149 and 160-199,
// described once. docs/address_format.md has the same tables.
//
// The extension stands just past the last region record, at
// E = R + 4 + 36 * M, so everything before it is the plain layout of
// core/format/address_format.h, byte for byte, and a reader of that layout never
// looks at it. Offsets are absolute, like every other offset of the file.
//
//   offset        size        field
//   E             8           magic: 89 47 53 44 0D 0A 1A 0A ("\x89GSD\r\n\x1a\n")
//   E + 8         4           version: 1
//   E + 12        4 * 500     page directory: entry k is the offset of page k,
//                             0 when no prefix of the page is known
//   E + 2012      variable    text records and pages, each pointed to from
//                             before; none points below E + 2012
//
// Page k holds the prefixes whose first four digits are 1400 + k (k from 0
// to 99) or 1600 + (k - 100) (k from 100 to 499): 1000 entries of 4 bytes,
// entry j for the prefix ending in the three digits j. An entry is the
// offset of the prefix's text record, or 0 for unknown place and type.
// Pages with the same entries may be stored once and shared.
//
// Text record: one byte L (0 to 99), then L bytes of prefix text in the
// encoding of the plain layout. Equal texts may be stored once and shared.
//
// A file with nothing after its region records, or whose extension has a
// version other than 1, is a plain file. Any other bytes there that are not
// a whole header, or offsets that point outside the file or below
// E + 2012, are damage.
//
// Size: 2012 bytes, 4000 for each distinct page that knows a prefix, and
// each distinct text once. Unknown prefixes cost nothing where a whole page
// is unknown; pages of a thousand prefixes follow how the numbers were
// handed out (carriers hold whole blocks and thousand-blocks), so a page is
// either mostly known or not there at all.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/format/address_format.h"

namespace guishudi::format {

inline constexpr std::string_view kExtensionMagic = "\x89GSD\r\n\x1a\n";
inline constexpr std::int32_t kExtensionVersion = 1;
inline constexpr std::int64_t kExtensionVersionOffset = 8;
inline constexpr std::int64_t kPageDirectoryOffset = 12;
inline constexpr std::int32_t kPrefixesPerPage = 1000;
inline constexpr std::int32_t kPageCount = 500;
inline constexpr std::int64_t kPageSize = kIndexEntrySize * kPrefixesPerPage;
// Magic, version and the page directory: what one read at E takes in.
inline constexpr std::int64_t kExtensionHeaderSize =
    kPageDirectoryOffset + kIndexEntrySize * kPageCount;

// The blocks of the extension, numbered on from 0 without the gap of
// 150-159: prefix number n lies on page n / 1000, entry n % 1000.
inline constexpr std::array<MobileBlock, 2> kExtensionBlocks = {{
    {1400000, 1500000, 0},       // 140 to 149
    {1600000, 2000000, 100000},  // 160 to 199
}};
static_assert(BlocksFollowEachOther(kExtensionBlocks));
inline constexpr std::int32_t kExtensionPrefixCount = EntryCount(kExtensionBlocks);
static_assert(kExtensionPrefixCount == kPageCount * kPrefixesPerPage);

// Where a prefix lies in the extension: its page and its entry there.
struct ExtensionSlot {
  std::int32_t page = 0;
  std::int32_t entry = 0;
};

// The slot of a 7-digit prefix, or nothing for a prefix outside
// kExtensionBlocks.
constexpr std::optional<ExtensionSlot> ExtensionSlotOf(std::int32_t prefix) {
  const std::optional<std::int32_t> number = EntryInBlocks(kExtensionBlocks, prefix);
  if (!number) return std::nullopt;
  return ExtensionSlot{*number / kPrefixesPerPage, *number % kPrefixesPerPage};
}

// E, where the extension starts: just past the last region record.
constexpr std::int64_t ExtensionStart(std::int64_t region_offset, std::int64_t record_count) {
  return region_offset + static_cast<std::int64_t>(kRegionCountSize) +
         static_cast<std::int64_t>(kRegionRecordSize) * record_count;
}

// Offsets of the directory entry of a page and of a prefix's entry in its
// page, from the extension's start and from the page's start.
constexpr std::int64_t PageDirectoryEntryOffset(std::int32_t page) {
  return kPageDirectoryOffset + kIndexEntrySize * page;
}
constexpr std::int64_t PageEntryOffset(std::int32_t entry) { return kIndexEntrySize * entry; }

// What the bytes just past the region records hold.
enum class ExtensionHeaderKind {
  kNone,      // nothing, or an extension of a version this program does not read
  kVersion1,  // a whole header of the version described above
  kDamaged,   // bytes that are not a whole header
};

// Classifies the bytes read at E: all of them up to kExtensionHeaderSize,
// fewer only where the file ends.
[[nodiscard]] ExtensionHeaderKind ClassifyExtensionHeader(std::string_view head);

// What a reader found where the region records end: whether the file has
// an extension, E, and the header's bytes when it has one. What the open
// database keeps for its reader (DataFile::KeptExtensionHeader), so that a
// query need not read the region count and the header again.
struct ExtensionHeader {
  bool present = false;
  std::int64_t start = 0;                         // E
  std::array<char, kExtensionHeaderSize> head{};  // as read at E, when present

  [[nodiscard]] std::string_view bytes() const { return {head.data(), head.size()}; }
};

// The offset of page `page` in a header classified kVersion1.
// REQUIRES: head.size() >= kExtensionHeaderSize, 0 <= page < kPageCount.
[[nodiscard]] std::int32_t PageOffset(std::string_view head, std::int32_t page);

// Decodes a text record from the bytes read at its offset: up to
// 1 + kMaxPrefixTextSize of them, fewer only where the file ends. Nothing
// when the record is longer than the reading area or runs past those bytes.
[[nodiscard]] std::optional<PrefixText> DecodeTextRecord(std::string_view bytes);
// The same without decoding: the record's text into `text`; false, with
// `text` unchanged, where DecodeTextRecord gives nothing.
[[nodiscard]] bool ReadTextRecord(std::string_view bytes, StoredPrefixText& text);

}  // namespace guishudi::format
