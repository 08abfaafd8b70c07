// The C library's contract from C++: what opening refuses, readers that
// share the file, many threads on one handle, and odd input at every entry
// point. The sample database's answers are c_api_test.c's; the answers
// beside the batch's are check_lib_answers.py's.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/file/data_file.h"
#include "guishudi/guishudi.h"
#include "tests/support/gbk_text.h"
#include "tests/support/run_program.h"
#include "tests/support/six_regions.h"
#include "tests/support/test_database.h"

namespace guishudi {
namespace {

using test::Gbk;

// A handle closed at the end of the scope.
struct Handle {
  guishudi_db* db = nullptr;
  int status = -1;
  explicit Handle(const std::string& path, unsigned flags = 0)
      : status(guishudi_open_v2(path.c_str(), flags, &db)) {}
  ~Handle() { guishudi_close(db); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
};

// Two prefixes with places, one unknown, over the six regions.
std::string SmallDatabase() {
  return test::BuildDatabase({{Gbk("福建福州"), Gbk("中国移动")},
                              {Gbk("北京市"), Gbk("中国联通")},
                              {std::nullopt, std::nullopt}},
                             test::SixRegions());
}

TEST(LibraryOpenTest, SaysWhyItCannotOpen) {
  test::TempDir dir;
  test::WriteFile(dir.File("address.dat"), SmallDatabase());
  test::TempDir empty;
  test::TempDir damaged;
  std::string image = SmallDatabase();
  test::Patch32(image, 4, static_cast<std::int32_t>(image.size()) + 100);  // R past the end
  test::WriteFile(damaged.File("address.dat"), image);
  test::TempDir cut;
  test::WriteFile(cut.File("address.dat"), SmallDatabase().substr(0, 6));

  struct Case {
    std::string_view name;
    std::string path;
    int status;
  };
  const Case cases[] = {
      {"the file", dir.File("address.dat"), GUISHUDI_OK},
      {"its folder", dir.path(), GUISHUDI_OK},
      {"its folder without the slash", dir.path().substr(0, dir.path().size() - 1), GUISHUDI_OK},
      {"a folder without it", empty.path(), GUISHUDI_MISSING},
      {"no such path", dir.File("nothing/address.dat"), GUISHUDI_MISSING},
      {"a region section past the end", damaged.path(), GUISHUDI_DAMAGED},
      {"a file cut inside its header", cut.path(), GUISHUDI_DAMAGED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Handle handle(c.path);
    EXPECT_EQ(handle.status, c.status) << guishudi_strerror(handle.status);
    EXPECT_EQ(handle.db != nullptr, c.status == GUISHUDI_OK);
  }
}

TEST(LibraryOpenTest, ReadsBesideOtherReadersButNotBesideAWriter) {
  test::TempDir dir;
  test::WriteFile(dir.File("address.dat"), SmallDatabase());
  {
    // The window and the converter hold the file alone.
    const DataFile writer = DataFile::Open(dir.File("address.dat"), DataFile::Lock::kExclusive);
    ASSERT_TRUE(writer.Usable());
    const Handle refused(dir.path());
    EXPECT_EQ(refused.status, GUISHUDI_IN_USE);
    EXPECT_STREQ(guishudi_strerror(refused.status),
                 "“address.dat”正被转换或导入占用，暂时无法打开；请等它结束后再打开");
  }
  const Handle first(dir.path());
  const Handle second(dir.path());
  ASSERT_EQ(first.status, GUISHUDI_OK);
  EXPECT_EQ(second.status, GUISHUDI_OK);
  const DataFile reader = DataFile::Open(dir.File("address.dat"), DataFile::Lock::kShared);
  EXPECT_TRUE(reader.Usable());
  const DataFile writer = DataFile::Open(dir.File("address.dat"), DataFile::Lock::kExclusive);
  EXPECT_FALSE(writer.Usable());
  EXPECT_TRUE(writer.HeldElsewhere());
}

TEST(LibraryMobileTest, StrictAndLooseRegionsAsTheCommandLineHasThem) {
  test::TempDir dir;
  test::WriteFile(dir.File("address.dat"), SmallDatabase());
  // 福建福州 strictly is 福建 福州 and 福建 with no city; loosely every 福建
  // record.
  for (const auto& [flags, count] : {std::pair{0u, std::size_t{2}}, {GUISHUDI_OPEN_LOOSE, 3}}) {
    SCOPED_TRACE(flags);
    const Handle handle(dir.path(), flags);
    ASSERT_EQ(handle.status, GUISHUDI_OK);
    guishudi_answer answer;
    ASSERT_EQ(guishudi_mobile(handle.db, "1300000", &answer), GUISHUDI_OK);
    EXPECT_STREQ(answer.place->place, "福建福州");
    EXPECT_STREQ(answer.place->province, "福建");
    EXPECT_STREQ(answer.place->city, "福州");
    EXPECT_STREQ(answer.card_type, "中国移动");
    EXPECT_EQ(answer.place->region_count, count);
    ASSERT_EQ(guishudi_mobile(handle.db, "13000011234", &answer), GUISHUDI_OK);
    ASSERT_EQ(answer.place->region_count, 1u);
    EXPECT_STREQ(answer.place->regions[0].postcode, "100000");
    EXPECT_STREQ(answer.place->regions[0].area_code, "010");
    EXPECT_STREQ(answer.place->regions[0].city, "");
  }
}

TEST(LibraryMobileTest, APrefixTheFileGivesWrongIsDamagedAloneAndTheRestAnswer) {
  // Entry 1's text ends before it starts: the pass stops there, and the
  // prefixes after it are still answered.
  std::string image = SmallDatabase();
  test::Patch32(image, 8 + 4 * 2, test::Peek32(image, 8 + 4 * 1) - 1);
  test::TempDir dir;
  test::WriteFile(dir.File("address.dat"), image);
  const Handle handle(dir.path());
  ASSERT_EQ(handle.status, GUISHUDI_OK);
  guishudi_answer answer;
  EXPECT_EQ(guishudi_mobile(handle.db, "13000011234", &answer), GUISHUDI_DAMAGED);
  EXPECT_EQ(guishudi_mobile(handle.db, "13000001234", &answer), GUISHUDI_OK);
  EXPECT_EQ(guishudi_mobile(handle.db, "13000021234", &answer), GUISHUDI_OK);
  EXPECT_EQ(guishudi_mobile(handle.db, "15000001234", &answer), GUISHUDI_OK);
  EXPECT_EQ(answer.place->place, nullptr);
}

// What every thread must see: each prefix's place id and card type, the
// texts of a place, and a search, asked all at once from many threads on
// one handle, which ThreadSanitizer watches in its own build.
TEST(LibraryThreadTest, OneHandleAnswersManyThreadsAtOnce) {
  test::TempDir dir;
  test::WriteFile(dir.File("address.dat"), SmallDatabase());
  const Handle handle(dir.path());
  ASSERT_EQ(handle.status, GUISHUDI_OK);
  std::vector<std::int64_t> numbers;
  for (std::int64_t prefix = 1300000; prefix < 1300100; ++prefix) numbers.push_back(prefix * 10000);
  std::vector<std::uint32_t> expected(numbers.size());
  ASSERT_EQ(
      guishudi_mobile_many(handle.db, numbers.data(), numbers.size(), expected.data(), nullptr),
      GUISHUDI_OK);

  constexpr int kThreads = 8;
  std::array<int, kThreads> wrong{};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      std::vector<std::uint32_t> places(numbers.size());
      for (int round = 0; round < 20; ++round) {
        if (guishudi_mobile_many(handle.db, numbers.data(), numbers.size(), places.data(),
                                 nullptr) != GUISHUDI_OK ||
            places != expected) {
          ++wrong[t];
        }
        guishudi_answer answer;
        if (guishudi_mobile(handle.db, "+86 130 0000 1234", &answer) != GUISHUDI_OK ||
            std::string(answer.place->place) != "福建福州") {
          ++wrong[t];
        }
        // A reason no thread has asked for yet, and one every thread asks.
        if (guishudi_strerror(GUISHUDI_IO_ERROR | ((1000 + t * 20 + round) << 8)) == nullptr ||
            guishudi_strerror(GUISHUDI_DAMAGED) == nullptr) {
          ++wrong[t];
        }
        guishudi_found* found = nullptr;
        if (guishudi_search(handle.db, GUISHUDI_SEARCH_AREA_CODE, "0591", 1, &found) !=
                GUISHUDI_OK ||
            found->region_count != 1) {
          ++wrong[t];
        }
        guishudi_found_free(found);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t;
}

// Odd input at every entry point: random bytes, random digits with signs
// between them, random integers, ids out of range. Nothing may crash, and
// every answer must be whole.
TEST(LibraryRobustnessTest, OddInputNeverBreaksAnEntryPoint) {
  test::TempDir dir;
  test::WriteFile(dir.File("address.dat"), SmallDatabase());
  const Handle handle(dir.path());
  ASSERT_EQ(handle.status, GUISHUDI_OK);
  std::mt19937_64 random(20270104);
  const std::string_view pieces[] = {"1",  "3",    "0",    "8",  "6",  "+",  "-",  " ",
                                     "(",  ")",    "１",   "３", "０", "＋", "－", "（",
                                     "　", "\xff", "\xe3", "a",  "\t", "\0"};
  const std::set<int> mobile_statuses = {GUISHUDI_OK, GUISHUDI_NOT_A_NUMBER, GUISHUDI_NOT_FOUND,
                                         GUISHUDI_DAMAGED};
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    const auto length = random() % 24;
    for (std::uint64_t i = 0; i < length; ++i) {
      text.append(round % 2 == 0 ? pieces[random() % std::size(pieces)]
                                 : std::string(1, static_cast<char>(random())));
    }
    guishudi_answer answer;
    const int status = guishudi_mobile(handle.db, text.c_str(), &answer);
    ASSERT_TRUE(mobile_statuses.contains(status)) << status << " for " << text;
    if (status == GUISHUDI_OK) {
      ASSERT_NE(answer.place, nullptr);
      ASSERT_LE(std::string(answer.number).size(), 11u);
      ASSERT_EQ(std::string(answer.number).substr(0, 7), std::to_string(answer.prefix));
    }
    guishudi_found* found = nullptr;
    const int mode = static_cast<int>(random() % 5);
    const int searched = guishudi_search(handle.db, mode, text.c_str(), round % 3, &found);
    ASSERT_EQ(searched == GUISHUDI_OK, found != nullptr);
    if (found != nullptr) {
      for (std::size_t i = 0; i < found->region_count; ++i) {
        ASSERT_NE(found->regions[i].province, nullptr);
        ASSERT_EQ(std::string(found->regions[i].postcode).size(), 6u);
      }
    }
    guishudi_found_free(found);
  }

  std::vector<std::int64_t> numbers(4096);
  for (std::int64_t& number : numbers) {
    number = static_cast<std::int64_t>(random()) >> (random() % 64);
  }
  numbers[0] = INT64_MIN;
  numbers[1] = INT64_MAX;
  std::vector<std::uint32_t> places(numbers.size());
  std::vector<std::uint16_t> cards(numbers.size());
  ASSERT_EQ(
      guishudi_mobile_many(handle.db, numbers.data(), numbers.size(), places.data(), cards.data()),
      GUISHUDI_OK);
  for (const std::uint32_t id : places) {
    const guishudi_place_info* place = nullptr;
    EXPECT_EQ(guishudi_place(handle.db, id, &place) == GUISHUDI_OK, id != 0);
  }
  for (const std::uint32_t id : {0u, 1u, guishudi_place_count(handle.db), UINT32_MAX}) {
    const guishudi_place_info* place = nullptr;
    EXPECT_EQ(guishudi_place(handle.db, id, &place) == GUISHUDI_OK,
              id >= 1 && id <= guishudi_place_count(handle.db));
  }
  EXPECT_EQ(guishudi_place(handle.db, 1, nullptr), GUISHUDI_MISUSE);
  EXPECT_EQ(guishudi_mobile_many(handle.db, nullptr, 3, places.data(), nullptr), GUISHUDI_MISUSE);
  EXPECT_EQ(guishudi_mobile_many(handle.db, numbers.data(), 3, nullptr, nullptr), GUISHUDI_MISUSE);
  EXPECT_EQ(guishudi_search(handle.db, 1, "x", 1, nullptr), GUISHUDI_MISUSE);
  EXPECT_EQ(guishudi_search(nullptr, 1, "x", 1, nullptr), GUISHUDI_MISUSE);
  EXPECT_EQ(guishudi_search(handle.db, 1, nullptr, 1, nullptr), GUISHUDI_MISUSE);
}

}  // namespace
}  // namespace guishudi
