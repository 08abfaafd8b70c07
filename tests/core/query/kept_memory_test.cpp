// What the session counts as kept, and what an answer says it holds,
// against what the program really asked operator new for: this program
// replaces operator new and delete to count every byte live.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "core/file/data_file.h"
#include "core/query/query.h"
#include "core/query/query_session.h"
#include "tests/support/gbk_text.h"
#include "tests/support/test_database.h"

namespace {

std::atomic<std::int64_t> live_bytes{0};

// Each block starts with its size, so that any delete can give it back.
struct alignas(alignof(std::max_align_t)) Header {
  std::size_t size;
};

void* Allocate(std::size_t size) {
  void* block = std::malloc(sizeof(Header) + size);
  if (block == nullptr) throw std::bad_alloc();
  static_cast<Header*>(block)->size = size;
  live_bytes += static_cast<std::int64_t>(size);
  return static_cast<Header*>(block) + 1;
}

void Free(void* p) noexcept {
  if (p == nullptr) return;
  Header* header = static_cast<Header*>(p) - 1;
  live_bytes -= static_cast<std::int64_t>(header->size);
  std::free(header);
}

// The same with an alignment (what std::pmr's new_delete_resource asks
// for): the size stands just before the block, which starts pad bytes into
// what aligned_alloc gives.
std::size_t Pad(std::align_val_t alignment) {
  return std::max(static_cast<std::size_t>(alignment), sizeof(Header));
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
  const auto align = static_cast<std::size_t>(alignment);
  const std::size_t pad = Pad(alignment);
  const std::size_t total = (pad + size + align - 1) / align * align;
  auto* block = static_cast<char*>(std::aligned_alloc(align, total));
  if (block == nullptr) throw std::bad_alloc();
  std::memcpy(block + pad - sizeof(std::size_t), &size, sizeof size);
  live_bytes += static_cast<std::int64_t>(size);
  return block + pad;
}

void FreeAligned(void* p, std::align_val_t alignment) noexcept {
  if (p == nullptr) return;
  auto* at = static_cast<char*>(p);
  std::size_t size = 0;
  std::memcpy(&size, at - sizeof(std::size_t), sizeof size);
  live_bytes -= static_cast<std::int64_t>(size);
  std::free(at - Pad(alignment));
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& nothrow) noexcept {
  return operator new(size, nothrow);
}
void operator delete(void* p) noexcept { Free(p); }
void operator delete[](void* p) noexcept { Free(p); }
void operator delete(void* p, std::size_t) noexcept { Free(p); }
void operator delete[](void* p, std::size_t) noexcept { Free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Free(p); }
void* operator new(std::size_t size, std::align_val_t align) {
  return AllocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
  return AllocateAligned(size, align);
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  try {
    return AllocateAligned(size, align);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, std::align_val_t align,
                     const std::nothrow_t& nothrow) noexcept {
  return operator new(size, align, nothrow);
}
void operator delete(void* p, std::align_val_t align) noexcept { FreeAligned(p, align); }
void operator delete[](void* p, std::align_val_t align) noexcept { FreeAligned(p, align); }
void operator delete(void* p, std::size_t, std::align_val_t align) noexcept {
  FreeAligned(p, align);
}
void operator delete[](void* p, std::size_t, std::align_val_t align) noexcept {
  FreeAligned(p, align);
}
void operator delete(void* p, std::align_val_t align, const std::nothrow_t&) noexcept {
  FreeAligned(p, align);
}
void operator delete[](void* p, std::align_val_t align, const std::nothrow_t&) noexcept {
  FreeAligned(p, align);
}

namespace guishudi {
namespace {

using test::Gbk;

struct Ask {
  QueryMode mode;
  std::string input;  // GBK
  bool strict;
};

// Places with long names (texts on the heap, not inside their strings),
// shared places and unknown ones, and enough regions that a search's text
// and records take some kilobytes.
class KeptMemoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<test::Prefix> prefixes(8);
    prefixes[0] = {Gbk("福建福州"), Gbk("全球通")};
    prefixes[1] = {Gbk("内蒙古自治区呼和浩特市"), Gbk("中国移动全球通卡")};
    prefixes[2] = {Gbk("福建福州"), Gbk("动感地带")};
    prefixes[3] = {std::nullopt, Gbk("动感地带")};
    prefixes[4] = {Gbk("福建省厦门市"), std::nullopt};
    prefixes[5] = {Gbk("内蒙古自治区呼和浩特市"), Gbk("中国移动全球通卡")};
    std::vector<test::Region> regions;
    for (int i = 0; i < 60; ++i) {
      regions.push_back({Gbk("福建"), Gbk("福州") + std::to_string(i), 350000 + i, 591});
    }
    regions.push_back({Gbk("内蒙古"), Gbk("呼和浩特"), 10000, 471});
    regions.push_back({Gbk("福建"), Gbk("厦门"), 361000, 592});
    test::WriteFile(dir_.File("address.dat"), test::BuildDatabase(prefixes, regions));
    db_ = DataFile::Open(dir_.File("address.dat"));
    ASSERT_TRUE(db_.Usable());
  }

  // What makes the session read its region section and take both tables
  // of prefixes, which are not what this test counts.
  static std::vector<Ask> WarmUp() {
    return {{QueryMode::kMobile, "13000001234", true}, {QueryMode::kMobile, "13000001234", false}};
  }

  // Something new kept at each, and some asked again.
  static std::vector<Ask> Asks() {
    return {
        {QueryMode::kMobile, "13000011234", true},
        {QueryMode::kMobile, "13000021234", true},
        {QueryMode::kMobile, "13000031234", true},
        {QueryMode::kMobile, "13000041234", false},
        {QueryMode::kMobile, "13000051234", true},
        {QueryMode::kMobile, "13000061234", true},
        {QueryMode::kMobile, "13000011234", false},
        {QueryMode::kPlaceName, Gbk("福建"), true},
        {QueryMode::kPlaceName, Gbk("福建"), false},
        {QueryMode::kPlaceName, Gbk("福建 厦门"), true},
        {QueryMode::kPlaceName, Gbk("内蒙古"), true},
        {QueryMode::kPostcode, "350001", true},
        {QueryMode::kPostcode, "350002", true},
        {QueryMode::kPostcode, "999999", true},
        {QueryMode::kAreaCode, "0591", true},
        {QueryMode::kAreaCode, "0471", true},
        {QueryMode::kPlaceName, Gbk("福建"), true},
        {QueryMode::kMobile, "13000021234", true},
    };
  }

  test::TempDir dir_;
  DataFile db_;
};

// After each question, what the session counts as kept has grown by what
// stays allocated: with room for everything, and with bounds that refuse
// part-way through (what is refused is answered and not kept).
TEST_F(KeptMemoryTest, TheSessionCountsWhatItKeepsAsItWasAllocated) {
  std::size_t warm = 0;
  std::size_t all = 0;
  {
    CountedMemory kept(QuerySession::kDefaultMaxKeptBytes);
    QuerySession session(db_, kept);
    for (const Ask& ask : WarmUp()) static_cast<void>(session.Ask(ask.mode, ask.input, ask.strict));
    warm = kept.used();
    for (const Ask& ask : Asks()) static_cast<void>(session.Ask(ask.mode, ask.input, ask.strict));
    all = kept.used();
  }
  ASSERT_GT(all, warm + 4000) << "the questions keep some kilobytes";
  std::vector<std::size_t> bounds = {QuerySession::kDefaultMaxKeptBytes};
  // Close enough that some fall between a part's texts and the blocks
  // that keep it.
  constexpr std::size_t kParts = 64;
  for (std::size_t part = 0; part < kParts; ++part) {
    bounds.push_back(warm + (all - warm) * part / kParts);
  }

  for (const std::size_t bound : bounds) {
    SCOPED_TRACE(testing::Message() << "kept up to " << bound << " bytes");
    CountedMemory kept(bound);
    QuerySession session(db_, kept);
    for (const Ask& ask : WarmUp()) static_cast<void>(session.Ask(ask.mode, ask.input, ask.strict));
    ASSERT_EQ(kept.used(), warm);
    for (const Ask& ask : Asks()) {
      SCOPED_TRACE(test::Readable(ask.input));
      const QueryOutcome single = RunQuery(db_, ask.mode, ask.input, ask.strict);
      const std::int64_t live_before = live_bytes;
      const std::size_t kept_before = kept.used();
      {
        // The outcome is the caller's: gone again before the count.
        const QueryOutcome outcome = session.Ask(ask.mode, ask.input, ask.strict).Outcome();
      }
      const std::int64_t grown =
          static_cast<std::int64_t>(kept.used()) - static_cast<std::int64_t>(kept_before);
      EXPECT_EQ(live_bytes - live_before, grown);
      EXPECT_LE(kept.used(), bound);
      EXPECT_EQ(session.Ask(ask.mode, ask.input, ask.strict).Outcome().text, single.text);
    }
  }
}

// An answer that nothing keeps holds its parts itself, and says what they
// take as allocated: what the batch's pipe counts while it holds them.
TEST_F(KeptMemoryTest, AnAnswerSaysWhatItsHeldPartsTookAsAllocated) {
  CountedMemory kept(0);
  QuerySession session(db_, kept);
  for (const Ask& ask : WarmUp()) static_cast<void>(session.Ask(ask.mode, ask.input, ask.strict));
  for (const Ask& ask : Asks()) {
    SCOPED_TRACE(test::Readable(ask.input));
    const std::int64_t live_before = live_bytes;
    const QueryAnswer answer = session.Ask(ask.mode, ask.input, ask.strict);
    const std::int64_t held = live_bytes - live_before;
    ASSERT_EQ(answer.kind, QueryOutcome::Kind::kResult);
    EXPECT_TRUE(answer.regions.held());
    EXPECT_EQ(static_cast<bool>(answer.place), ask.mode == QueryMode::kMobile);
    EXPECT_EQ(held,
              static_cast<std::int64_t>(answer.place.held_bytes() + answer.regions.held_bytes()));
    EXPECT_EQ(kept.used(), 0u);
  }
}

}  // namespace
}  // namespace guishudi
