#include "core/query/address_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/gbk_text.h"
#include "tests/support/region_records.h"
#include "tests/support/test_database.h"

namespace guishudi {
namespace {

using namespace std::string_literals;
using test::Gbk;

class AddressReaderTest : public ::testing::Test {
 protected:
  // Writes image to a file of its own and opens it.
  DataFile Open(std::string_view image) {
    const std::string path = dir_.File("address" + std::to_string(files_++) + ".dat");
    test::WriteFile(path, image);
    DataFile db = DataFile::Open(path);
    EXPECT_TRUE(db.Usable());
    return db;
  }

  test::TempDir dir_;
  int files_ = 0;
};

struct ExpectedText {
  std::string_view name;
  std::string stored;
  std::optional<std::string> place_name;
  std::optional<std::string> card_type;
};

void ExpectPrefixTexts(const DataFile& db, const std::vector<ExpectedText>& texts) {
  for (std::size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(texts[i].name);
    const PrefixLookup read = ReadPrefixText(db, static_cast<std::int32_t>(i));
    ASSERT_EQ(read.status, ReadStatus::kOk);
    EXPECT_EQ(read.text.place_name, texts[i].place_name);
    EXPECT_EQ(read.text.card_type, texts[i].card_type);
  }
}

std::vector<std::string> StoredTexts(const std::vector<ExpectedText>& texts) {
  std::vector<std::string> stored;
  for (const ExpectedText& t : texts) stored.push_back(t.stored);
  return stored;
}

TEST_F(AddressReaderTest, ReadsEveryPrefixTextEncodingThroughTheIndex) {
  const std::vector<ExpectedText> texts = {
      {"known, known", Gbk("福建福州") + '\0' + Gbk("全球通"), Gbk("福建福州"), Gbk("全球通")},
      {"known, unknown", Gbk("北京") + "\0\0"s, Gbk("北京"), std::nullopt},
      {"unknown, known", "\0\0"s + Gbk("神州行"), std::nullopt, Gbk("神州行")},
      {"unknown, unknown", "\0\0\0"s, std::nullopt, std::nullopt},
      {"empty text", "", std::nullopt, std::nullopt},
      {"after the empty text", "A\0B"s, "A", "B"},
  };
  const DataFile db = Open(test::BuildDatabaseFromTexts(StoredTexts(texts), {}));
  ExpectPrefixTexts(db, texts);
}

TEST_F(AddressReaderTest, EntryBeyondTheFilesCountReadsAsUnknown) {
  const DataFile db = Open(test::BuildDatabase(
      {{Gbk("福建"), Gbk("全球通")}, {Gbk("北京"), Gbk("全球通")}}, {{"A", "B", 1, 1}}));
  for (const std::int32_t entry : {2, 3, 99999, 100000, 199999}) {
    SCOPED_TRACE(entry);
    const PrefixLookup read = ReadPrefixText(db, entry);
    EXPECT_EQ(read.status, ReadStatus::kOk);
    EXPECT_EQ(read.text.place_name, std::nullopt);
    EXPECT_EQ(read.text.card_type, std::nullopt);
  }
  EXPECT_EQ(ReadPrefixText(db, 1).text.place_name, Gbk("北京"));
}

TEST_F(AddressReaderTest, PrefixTextLongerThanTheReadingAreaIsCut) {
  const std::vector<ExpectedText> texts = {
      {"150-byte name without a zero", std::string(150, 'n'), std::string(99, 'n'), std::nullopt},
      {"type cut after 99 bytes in all", std::string(50, 'n') + '\0' + std::string(70, 't'),
       std::string(50, 'n'), std::string(48, 't')},
      {"exactly 99 bytes", std::string(60, 'n') + '\0' + std::string(38, 't'), std::string(60, 'n'),
       std::string(38, 't')},
      {"unknown name, long type", "\0\0"s + std::string(200, 't'), std::nullopt,
       std::string(97, 't')},
      {"short text after the long ones", Gbk("北京") + '\0' + Gbk("全球通"), Gbk("北京"),
       Gbk("全球通")},
  };
  const DataFile db = Open(test::BuildDatabaseFromTexts(StoredTexts(texts), {}));
  ExpectPrefixTexts(db, texts);
}

// The region section is read in blocks of whole records: counts around a
// block's size check that no record is lost, repeated or split at the seams.
TEST_F(AddressReaderTest, ScanVisitsEveryRecordOnceInFileOrder) {
  constexpr std::size_t kRecordsPerBlock = 65536 / format::kRegionRecordSize;
  for (const std::size_t count :
       {std::size_t{0}, std::size_t{1}, kRecordsPerBlock - 1, kRecordsPerBlock,
        kRecordsPerBlock + 1, 2 * kRecordsPerBlock + 7}) {
    SCOPED_TRACE(testing::Message() << count << " records");
    std::vector<test::Region> regions;
    for (std::size_t i = 0; i < count; ++i) {
      const auto n = static_cast<std::int32_t>(i);
      regions.push_back({"P" + std::to_string(i % 7), i % 3 == 0 ? "" : "C" + std::to_string(i), n,
                         static_cast<std::int16_t>(n - 2000)});
    }
    const DataFile db = Open(test::BuildDatabase({{"A", "B"}}, regions));

    std::vector<format::RegionRecord> seen;
    EXPECT_EQ(test::ScanRegions(db, [&](const format::RegionRecord& r) { seen.push_back(r); }),
              ReadStatus::kOk);
    ASSERT_EQ(seen.size(), count);
    for (std::size_t i = 0; i < count; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(seen[i].province, regions[i].province);
      EXPECT_EQ(seen[i].city, regions[i].city);
      EXPECT_EQ(seen[i].postcode, regions[i].postcode);
      EXPECT_EQ(seen[i].area_code, regions[i].area_code);
      if (testing::Test::HasFailure()) break;
    }
  }
}

// The index entries of one text pointing where the file ends: a text is
// damaged as soon as any of it, or its end, lies outside the file, whether
// it fits the reading area, is longer and cut, or is empty.
TEST_F(AddressReaderTest, TextEndsOutsideTheFileAreDamaged) {
  // Four regions behind the texts make room for a text over 99 bytes.
  const std::string valid = test::BuildDatabaseFromTexts(
      {"A\0B"s, "C\0D"s}, std::vector<test::Region>(4, test::Region{"P", "C", 1, 1}));
  const auto size = static_cast<std::int32_t>(valid.size());
  struct Case {
    std::string_view name;
    std::int32_t start;
    std::int32_t end;
    ReadStatus expected;
  };
  const Case cases[] = {
      {"short text ending at the end of the file", size - 3, size, ReadStatus::kOk},
      {"short text ending one byte past it", size - 3, size + 1, ReadStatus::kDamaged},
      {"short text wholly past it", size + 10, size + 13, ReadStatus::kDamaged},
      {"long text, cut, ending at the end of the file", 0, size, ReadStatus::kOk},
      {"long text, cut, ending past it", 0, size + 200, ReadStatus::kDamaged},
      {"empty text at the end of the file", size, size, ReadStatus::kOk},
      {"empty text past it", size + 1, size + 1, ReadStatus::kDamaged},
  };
  ASSERT_GT(size, 100);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string image = valid;
    test::Patch32(image, 8, c.start);
    test::Patch32(image, 12, c.end);
    EXPECT_EQ(ReadPrefixText(Open(image), 0).status, c.expected);
  }
}

// The same at the seams of the blocks the reader uses now, and the section
// read whole for a batch: each must give every record once, in order, and a
// section that runs past the end of the file must be refused before any of
// it is visited, however many blocks it spans.
TEST_F(AddressReaderTest, BlocksAndWholeSectionGiveEveryRecordOnce) {
  constexpr std::size_t kBlock = kRegionRecordsPerBlock;
  for (const std::size_t count : {kBlock - 1, kBlock, kBlock + 1, 2 * kBlock + 7}) {
    SCOPED_TRACE(testing::Message() << count << " records");
    std::vector<test::Region> regions;
    for (std::size_t i = 0; i < count; ++i) {
      const auto n = static_cast<std::int32_t>(i);
      regions.push_back({"P" + std::to_string(i % 7), "C" + std::to_string(i), n,
                         static_cast<std::int16_t>(n % 30000)});
    }
    const std::string image = test::BuildDatabase({{"A", "B"}}, regions);
    const auto expect_all = [&](std::string_view records) {
      ASSERT_EQ(records.size(), count * format::kRegionRecordSize);
      std::size_t i = 0;
      ForEachRegion(records, [&](const format::RegionView& r) {
        if (r.city != regions[i].city || r.postcode != regions[i].postcode) {
          ADD_FAILURE() << "record " << i << " is " << r.city;
        }
        ++i;
      });
    };

    const DataFile db = Open(image);
    std::string scanned;
    std::size_t blocks = 0;
    EXPECT_EQ(ScanRegionBlocks(db,
                               [&](std::string_view block) {
                                 EXPECT_EQ(block.size() % format::kRegionRecordSize, 0u);
                                 scanned.append(block);
                                 ++blocks;
                               }),
              ReadStatus::kOk);
    EXPECT_EQ(blocks, (count + kBlock - 1) / kBlock);
    expect_all(scanned);
    const RegionSection section = ReadRegionSection(db);
    EXPECT_EQ(section.status, ReadStatus::kOk);
    EXPECT_FALSE(section.too_large);
    expect_all(section.records);
    // A caller's bound: a section of exactly that size is held, one record
    // more is left in the file.
    const std::size_t bytes = count * format::kRegionRecordSize;
    const RegionSection just_fits = ReadRegionSection(db, bytes);
    EXPECT_FALSE(just_fits.too_large);
    expect_all(just_fits.records);
    const RegionSection too_large = ReadRegionSection(db, bytes - 1);
    EXPECT_EQ(too_large.status, ReadStatus::kOk);
    EXPECT_TRUE(too_large.too_large);
    EXPECT_TRUE(too_large.records.empty());

    std::string short_image = image;
    short_image.pop_back();
    const DataFile cut = Open(short_image);
    blocks = 0;
    EXPECT_EQ(ScanRegionBlocks(cut, [&](std::string_view) { ++blocks; }), ReadStatus::kDamaged);
    EXPECT_EQ(blocks, 0u);
    EXPECT_EQ(ReadRegionSection(cut).status, ReadStatus::kDamaged);
    // Damage is told whatever the bound: it is found before the size counts.
    EXPECT_EQ(ReadRegionSection(cut, 0).status, ReadStatus::kDamaged);
  }
}

// A region count is believed up to the most a converter writes. Above it
// the file is damaged, even when it is long enough to hold every record: a
// sparse file of 20 million records costs no disk, but read, it would cost
// a query seconds and gigabytes.
TEST_F(AddressReaderTest, ARegionCountAboveTheMaximumIsDamage) {
  struct Case {
    std::int32_t count;
    ReadStatus status;
  };
  const Case cases[] = {
      {format::kMaxRegionCount, ReadStatus::kOk},
      {format::kMaxRegionCount + 1, ReadStatus::kDamaged},
      {20000000, ReadStatus::kDamaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    std::string image = test::BuildDatabase({{"A", "B"}}, {});
    const auto region_offset = static_cast<std::size_t>(test::Peek32(image, 4));
    test::Patch32(image, region_offset, c.count);
    const std::string path = dir_.File("sparse" + std::to_string(files_++) + ".dat");
    test::WriteFile(path, image);
    // Every record there, as zero bytes the file system need not store.
    const auto size = static_cast<off_t>(region_offset + 4 +
                                         std::size_t{static_cast<std::uint32_t>(c.count)} *
                                             format::kRegionRecordSize);
    ASSERT_EQ(::truncate(path.c_str(), size), 0);
    const DataFile db = DataFile::Open(path);
    ASSERT_TRUE(db.Usable());

    std::size_t records = 0;
    EXPECT_EQ(ScanRegionBlocks(db,
                               [&](std::string_view block) {
                                 records += block.size() / format::kRegionRecordSize;
                               }),
              c.status);
    EXPECT_EQ(records, c.status == ReadStatus::kOk ? static_cast<std::size_t>(c.count) : 0u);
    EXPECT_EQ(ReadRegionSection(db).status, c.status);
  }
}

}  // namespace
}  // namespace guishudi
