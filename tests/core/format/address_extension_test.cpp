#include "core/format/address_extension.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

#include "core/convert/address_encoder.h"
#include "tests/support/gbk_text.h"
#include "tests/support/test_database.h"

namespace guishudi {
namespace {

using namespace std::string_literals;
using test::Gbk;

TEST(AddressExtensionTest, PrefixMapsToItsPageAndEntry) {
  struct Case {
    std::int32_t prefix;
    std::optional<std::pair<int, int>> slot;  // page, entry
  };
  const Case cases[] = {
      {1400000, std::pair{0, 0}},
      {1400999, std::pair{0, 999}},
      {1401000, std::pair{1, 0}},
      {1499999, std::pair{99, 999}},
      {1600000, std::pair{100, 0}},
      {1861234, std::pair{361, 234}},
      {1999999, std::pair{499, 999}},
      {1399999, std::nullopt},
      {1500000, std::nullopt},
      {1599999, std::nullopt},
      {2000000, std::nullopt},
      {1299999, std::nullopt},
      {0, std::nullopt},
      {INT32_MIN, std::nullopt},
      {INT32_MAX, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefix);
    const auto slot = format::ExtensionSlotOf(c.prefix);
    ASSERT_EQ(slot.has_value(), c.slot.has_value());
    if (slot) {
      EXPECT_EQ(std::pair(slot->page, slot->entry), *c.slot);
    }
  }
}

TEST(AddressExtensionTest, HeaderIsRecognisedOnlyWhole) {
  const std::string header = test::BuildExtension({}, 0);
  ASSERT_EQ(header.size(), static_cast<std::size_t>(format::kExtensionHeaderSize));
  std::string version2 = header;
  test::Patch32(version2, 8, 2);
  std::string flipped = header;
  flipped[3] ^= 0x20;  // "GSd"
  std::string text_mode = header;
  text_mode.replace(4, 2, "\n");  // a copy that turned CR LF into LF

  struct Case {
    std::string_view name;
    std::string head;
    format::ExtensionHeaderKind kind;
  };
  using Kind = format::ExtensionHeaderKind;
  const Case cases[] = {
      {"nothing after the records", "", Kind::kNone},
      {"a whole header", header, Kind::kVersion1},
      {"a later version, even cut short", version2.substr(0, 12), Kind::kNone},
      {"one byte of the magic", header.substr(0, 1), Kind::kDamaged},
      {"the magic without a version", header.substr(0, 8), Kind::kDamaged},
      {"the version cut", header.substr(0, 11), Kind::kDamaged},
      {"the directory cut", header.substr(0, header.size() - 1), Kind::kDamaged},
      {"a wrong magic", flipped, Kind::kDamaged},
      {"line ends changed by a text-mode copy", text_mode, Kind::kDamaged},
      {"other bytes", std::string(2012, 'x'), Kind::kDamaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(format::ClassifyExtensionHeader(c.head), c.kind);
  }
}

// A record is read with whatever follows it in the file; only its own
// bytes may reach the text.
TEST(AddressExtensionTest, TextRecordsDecodeWithinTheirLength) {
  const std::string next = "\x05" + Gbk("广州");
  struct Case {
    std::string_view name;
    std::string bytes;
    std::optional<std::string> place;
    std::optional<std::string> type;
    bool damaged = false;
  };
  const Case cases[] = {
      {"known, known, another record after it",
       "\x0d" + Gbk("福建福州") + '\0' + Gbk("联通") + next, Gbk("福建福州"), Gbk("联通")},
      {"unknown place, the type ends at the length", "\x06\0\0"s + Gbk("电信") + next, std::nullopt,
       Gbk("电信")},
      {"known place, unknown type", "\x07" + Gbk("北京") + "\0\0"s + next, Gbk("北京"),
       std::nullopt},
      {"three zero bytes", "\x03\0\0\0"s, std::nullopt, std::nullopt},
      {"an empty record", "\x00"s + next, std::nullopt, std::nullopt},
      {"99 bytes, the longest", "\x63" + std::string(98, 'p') + '\0', std::string(98, 'p'),
       std::nullopt},
      {"100 bytes", "\x64" + std::string(100, 'p'), std::nullopt, std::nullopt, true},
      {"a length of 255", "\xff" + std::string(255, 'p'), std::nullopt, std::nullopt, true},
      {"cut by the end of the file", "\x0d" + Gbk("福建福州"), std::nullopt, std::nullopt, true},
      {"no bytes at all", "", std::nullopt, std::nullopt, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto text = format::DecodeTextRecord(c.bytes);
    ASSERT_EQ(!text, c.damaged);
    if (!text) continue;
    EXPECT_EQ(text->place_name, c.place);
    EXPECT_EQ(text->card_type, c.type);
  }
}

// What the converter's encoder writes, read by the layout alone.
struct Read {
  std::optional<std::string> place;
  std::optional<std::string> type;
  bool operator==(const Read&) const = default;
};

std::optional<Read> ReadBack(const std::string& file, std::int64_t start, std::int32_t prefix) {
  const std::string_view head = std::string_view(file).substr(start);
  if (format::ClassifyExtensionHeader(head.substr(0, format::kExtensionHeaderSize)) !=
      format::ExtensionHeaderKind::kVersion1) {
    return std::nullopt;
  }
  const auto slot = format::ExtensionSlotOf(prefix);
  const std::int32_t page = format::PageOffset(head, slot->page);
  if (page == 0) return Read{};
  const std::int32_t record = test::Peek32(file, page + 4 * slot->entry);
  if (record == 0) return Read{};
  const auto text = format::DecodeTextRecord(std::string_view(file).substr(record, 100));
  if (!text) return std::nullopt;
  return Read{text->place_name, text->card_type};
}

TEST(AddressExtensionTest, EncoderWritesEveryPrefixWhereTheLayoutSaysAndSharesWhatRepeats) {
  format::ExtensionBuilder builder;
  const std::string unicom = "\0\0"s + Gbk("中国联通");
  const std::string fuzhou = Gbk("福建福州") + '\0' + Gbk("中国联通");
  builder.Add(1400000, fuzhou);
  builder.Add(1499999, "\0\0\0"s);  // the same as not listed
  // Two pages of 166 alike, and the first page of 186.
  for (std::int32_t p = 1660000; p < 1662000; ++p) builder.Add(p, unicom);
  for (std::int32_t p = 1860000; p < 1861000; ++p) builder.Add(p, p % 2 ? fuzhou : unicom);
  builder.Add(1999999, Gbk("北京") + "\0\0"s);

  const std::string base(1234, 'b');  // what comes before: never touched
  const std::string file = base + builder.Encode(static_cast<std::int64_t>(base.size()));
  const std::int64_t start = static_cast<std::int64_t>(base.size());

  struct Case {
    std::int32_t prefix;
    Read read;
  };
  const Case cases[] = {
      {1400000, {Gbk("福建福州"), Gbk("中国联通")}},
      {1400001, {}},
      {1499999, {}},
      {1600000, {}},
      {1660000, {std::nullopt, Gbk("中国联通")}},
      {1661999, {std::nullopt, Gbk("中国联通")}},
      {1662000, {}},
      {1860000, {std::nullopt, Gbk("中国联通")}},
      {1860001, {Gbk("福建福州"), Gbk("中国联通")}},
      {1999999, {Gbk("北京"), std::nullopt}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefix);
    EXPECT_EQ(ReadBack(file, start, c.prefix), c.read);
  }

  // Header and directory, three distinct texts, and four distinct pages:
  // 1400, 1860 and 1999 have their own, the two of 166 share one.
  const std::size_t texts = (1 + fuzhou.size()) + (1 + unicom.size()) + (1 + 6);
  EXPECT_EQ(file.size() - base.size(), 2012 + texts + 4 * 4000);
  const std::string_view head = std::string_view(file).substr(base.size());
  EXPECT_EQ(format::PageOffset(head, 160), format::PageOffset(head, 161));
  EXPECT_EQ(format::PageOffset(head, 99), 0);  // only unknown prefixes
}

// Every prefix known, as the default data nearly has it, still costs little
// when few texts and pages differ.
TEST(AddressExtensionTest, AFullExtensionOfOneTextIsOnePage) {
  format::ExtensionBuilder builder;
  const std::string text = "\0\0"s + Gbk("中国电信");
  for (std::int32_t p = 1400000; p < 1500000; ++p) builder.Add(p, text);
  for (std::int32_t p = 1600000; p < 2000000; ++p) builder.Add(p, text);
  const std::string file = builder.Encode(0);
  EXPECT_EQ(file.size(), 2012 + 1 + text.size() + 4000);
  EXPECT_EQ(ReadBack(file, 0, 1999999), (Read{std::nullopt, Gbk("中国电信")}));
}

}  // namespace
}  // namespace guishudi
