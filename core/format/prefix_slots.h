// The numbering of every prefix the program answers, beside the layout it
// follows: a prefix's slot is its index entry (kMobileBlocks), or, after
// all of those, its number in the extension's blocks (kExtensionBlocks),
// so that one table of kPrefixSlotCount entries holds something for each
// prefix of 130 to 199. And the one reading of a prefix from the digits of
// a number.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/format/address_extension.h"
#include "core/format/address_format.h"

namespace guishudi::format {

// The prefixes of every block, base and extension: 130 up to 199.
inline constexpr std::int32_t kFirstPrefix = kMobileBlocks.front().first_prefix;
inline constexpr std::int32_t kEndPrefix = kExtensionBlocks.back().end_prefix;

inline constexpr std::int32_t kPrefixSlotCount = kCompletePrefixCount + kExtensionPrefixCount;
static_assert(kPrefixSlotCount == kEndPrefix - kFirstPrefix);

// The slot of prefix, or nothing for a prefix of no block: a walk of the
// blocks, for code that is not in a hurry (PrefixSlot is the fast one).
constexpr std::optional<std::int32_t> SlotInBlocks(std::int32_t prefix) {
  if (const std::optional<std::int32_t> entry = PrefixEntry(prefix)) return *entry;
  if (const std::optional<std::int32_t> number = EntryInBlocks(kExtensionBlocks, prefix)) {
    return kCompletePrefixCount + *number;
  }
  return std::nullopt;
}

// The prefix of slot, or nothing past kPrefixSlotCount.
constexpr std::optional<std::int32_t> PrefixOfSlot(std::int32_t slot) {
  if (slot < kCompletePrefixCount) return EntryPrefix(slot);
  return PrefixInBlocks(kExtensionBlocks, slot - kCompletePrefixCount);
}

namespace prefix_slots_detail {

// Every block holds whole hundred-thousands of prefixes (130, 131, ...),
// so the slot of a prefix is the slot its hundred-thousand starts at, from
// a table, plus the rest: one look, whatever the prefix, where a walk of
// the blocks costs a branch the processor cannot foretell for numbers that
// come at random.
inline constexpr std::int32_t kHundredThousand = 100000;
inline constexpr std::int32_t kFirstHead = kFirstPrefix / kHundredThousand;
inline constexpr std::int32_t kEndHead = kEndPrefix / kHundredThousand;
inline constexpr std::int32_t kNoSlot = -1;
inline constexpr auto kHeadSlots = [] {
  std::array<std::int32_t, kEndHead - kFirstHead> slots{};
  for (std::int32_t head = kFirstHead; head < kEndHead; ++head) {
    slots[head - kFirstHead] = SlotInBlocks(head * kHundredThousand).value_or(kNoSlot);
  }
  return slots;
}();

constexpr std::int32_t TabledSlot(std::int32_t prefix) {
  const std::int32_t head = prefix / kHundredThousand;
  if (head < kFirstHead || head >= kEndHead) return kNoSlot;
  const std::int32_t first = kHeadSlots[head - kFirstHead];
  return first == kNoSlot ? kNoSlot : first + prefix % kHundredThousand;
}

// The table and the walk agree at both ends of every half hundred-thousand
// from 0 to twice the last block's end.
constexpr bool HeadSlotsHoldEveryBlock() {
  for (std::int32_t prefix = 0; prefix < 2 * kEndPrefix; prefix += kHundredThousand / 2) {
    for (const std::int32_t at : {prefix, prefix + kHundredThousand / 2 - 1}) {
      if (TabledSlot(at) != SlotInBlocks(at).value_or(kNoSlot)) return false;
    }
  }
  return true;
}
static_assert(kFirstPrefix % kHundredThousand == 0 && kEndPrefix % kHundredThousand == 0);
static_assert(HeadSlotsHoldEveryBlock());

}  // namespace prefix_slots_detail

// The same as SlotInBlocks, in one look.
constexpr std::optional<std::int32_t> PrefixSlot(std::int32_t prefix) {
  const std::int32_t slot = prefix_slots_detail::TabledSlot(prefix);
  if (slot == prefix_slots_detail::kNoSlot) return std::nullopt;
  return slot;
}

// The prefix a number's first kPrefixDigits digits spell.
// REQUIRES: digits starts with kPrefixDigits ASCII digits.
constexpr std::int32_t PrefixOfDigits(std::string_view digits) {
  std::int32_t prefix = 0;
  for (std::size_t at = 0; at < kPrefixDigits; ++at) prefix = prefix * 10 + (digits[at] - '0');
  return prefix;
}

}  // namespace guishudi::format
