#include "core/format/prefix_slots.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string_view>

namespace guishudi::format {
namespace {

// Each block's first and last prefix, the gaps beside them and the ends of
// the range: the one-look table, the walk of the blocks and the way back
// from a slot agree on all of them.
TEST(PrefixSlotsTest, EveryBlockEdgeHasTheSlotOfTheWalkAndBack) {
  struct Case {
    std::int32_t prefix;
    std::optional<std::int32_t> slot;
  };
  const Case cases[] = {
      {1299999, std::nullopt},
      {1300000, 0},
      {1399999, 99999},
      {1400000, kCompletePrefixCount},          // the extension's first
      {1499999, kCompletePrefixCount + 99999},  // 149, its last before the gap
      {1500000, 100000},                        // the base index again
      {1599999, kCompletePrefixCount - 1},
      {1600000, kCompletePrefixCount + 100000},  // 160: the extension on
      {1999999, kPrefixSlotCount - 1},
      {2000000, std::nullopt},
      {0, std::nullopt},
      {-1300000, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefix);
    EXPECT_EQ(PrefixSlot(c.prefix), c.slot);
    EXPECT_EQ(SlotInBlocks(c.prefix), c.slot);
    if (c.slot) {
      EXPECT_EQ(PrefixOfSlot(*c.slot), c.prefix);
    }
  }
  EXPECT_EQ(PrefixOfSlot(kPrefixSlotCount), std::nullopt);
}

TEST(PrefixSlotsTest, PrefixIsTheFirstSevenDigitsWhateverFollows) {
  struct Case {
    std::string_view digits;
    std::int32_t prefix;
  };
  const Case cases[] = {
      {"1300000", 1300000},
      {"18612345678", 1861234},
      {"1999999x", 1999999},
      {"0000000", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.digits);
    EXPECT_EQ(PrefixOfDigits(c.digits), c.prefix);
  }
}

}  // namespace
}  // namespace guishudi::format
