#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/machine/large_memory.h"

#if defined(__GLIBC__)
#include <unistd.h>
#endif

namespace guishudi {
namespace {

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)

// How far the first thread's heap grows when it must: small allocations
// until its top moves (at most limit bytes of them).
std::size_t HeapGrowth(std::size_t limit) {
  const auto top = [] { return reinterpret_cast<std::uintptr_t>(::sbrk(0)); };
  constexpr std::size_t kPiece = 4096;
  std::vector<void*> pieces;
  pieces.reserve(limit / kPiece);
  const std::uintptr_t before = top();
  while (top() == before && pieces.size() < limit / kPiece) pieces.push_back(std::malloc(kPiece));
  const std::uintptr_t after = top();
  for (void* piece : pieces) std::free(piece);
  return after - before;
}

// While it lives the heap grows by the bound at once; after it, by the
// little it grew by before, and what the bound took goes back to the
// system once it is free again.
TEST(LargePageHeapTest, TheHeapGrowsByTheBoundOnlyWhileItLives) {
  constexpr std::size_t kBound = std::size_t{8} << 20;
  const auto top = [] { return reinterpret_cast<std::uintptr_t>(::sbrk(0)); };
  const std::size_t before = HeapGrowth(4 * kBound);
  ASSERT_GT(before, 0u);
  EXPECT_LT(before, kBound / 4);
  const std::uintptr_t untuned_top = top();
  {
    const LargePageHeap heap(kBound);
    EXPECT_GE(HeapGrowth(4 * kBound), kBound);
  }
  EXPECT_GE(top() - untuned_top, kBound / 2);  // held until a free
  EXPECT_LT(HeapGrowth(4 * kBound), kBound / 4);
  EXPECT_LT(top() - untuned_top, kBound / 4);
}

#else

TEST(LargePageHeapTest, TheHeapGrowsByTheBoundOnlyWhileItLives) {
  GTEST_SKIP() << "the system allocator is not glibc's here";
}

#endif

}  // namespace
}  // namespace guishudi
