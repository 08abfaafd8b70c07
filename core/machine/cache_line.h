// The processor's cache, as the fast paths use it: the size of one of its
// lines, and a request that a line be brought in before it is needed.
// Every speed trick that depends on either goes through this file, so that
// a machine with other lines, or a compiler without the request, is
// handled once.
#pragma once

#include <cstddef>

namespace guishudi {

// The line every x86-64 and ARMv8 processor the program runs on moves
// between memory and its cores. (std::hardware_destructive_interference_size
// would say the same, but GCC warns that its value may change between
// versions, and a size in a layout must not.)
inline constexpr std::size_t kCacheLineBytes = 64;

// What a line is brought in for: to be read, or to be written (then it is
// claimed for this core).
enum class PrefetchFor { kReading = 0, kWriting = 1 };

// Asks that the line holding p be brought into the cache, to be used soon:
// for a look whose address is known some moments before it is made. Only a
// hint: it never faults, even for an address past the end of what is held.
//
// GCC counts a function that only prefetches as one without effects, and
// drops a call to it whose result is unused: a helper of a class that was
// not inlined lost its request so (the writing thread's look ahead at the
// kept renderings, in a release build). The empty statement, which GCC may
// not remove, keeps every such call; it costs no instruction.
template <PrefetchFor kFor = PrefetchFor::kReading>
inline void PrefetchLine(const void* p) {
#if defined(__GNUC__)
  __builtin_prefetch(p, static_cast<int>(kFor));
  asm volatile("" : : "r"(p));
#else
  static_cast<void>(p);
#endif
}

// Every line of the size bytes from p, to be read soon.
inline void PrefetchLines(const void* p, std::size_t size) {
  const char* const bytes = static_cast<const char*>(p);
  for (std::size_t at = 0; at < size; at += kCacheLineBytes) PrefetchLine(bytes + at);
}

}  // namespace guishudi
