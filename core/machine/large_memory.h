// Memory for the few large tables a long run holds (the database read into
// memory, the place of every prefix), taken from the system in pages of
// 2 MiB where it offers them. A page is given on its first touch, and in a
// virtual machine each such fault costs some microseconds: the 1400 small
// pages of a 5.5 MiB database cost a short run more than its own work,
// where three large ones cost next to nothing.
#pragma once

#include <cstddef>
#include <utility>

namespace guishudi {

class LargeMemory {
 public:
  static constexpr std::size_t kLargePageBytes = std::size_t{2} << 20;

  LargeMemory() = default;
  ~LargeMemory() { Free(); }
  LargeMemory(LargeMemory&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}
  LargeMemory& operator=(LargeMemory&& other) noexcept {
    if (this != &other) {
      Free();
      data_ = std::exchange(other.data_, nullptr);
      size_ = std::exchange(other.size_, 0);
    }
    return *this;
  }
  LargeMemory(const LargeMemory&) = delete;
  LargeMemory& operator=(const LargeMemory&) = delete;

  // bytes of memory, zeroed as it is first touched; none (data() null)
  // when the system has none to give. Large pages hold only whole pieces
  // of 2 MiB of it: the rest is in small pages, so that what is touched is
  // never more than bytes and the small page of its end. A caller with room
  // to spare may round bytes up to whole large pages (RoundedUp).
  [[nodiscard]] static LargeMemory Take(std::size_t bytes);

  [[nodiscard]] static constexpr std::size_t RoundedUp(std::size_t bytes) {
    return (bytes + kLargePageBytes - 1) / kLargePageBytes * kLargePageBytes;
  }

  [[nodiscard]] char* data() const { return data_; }
  [[nodiscard]] std::size_t size() const { return size_; }

 private:
  // Both in the file layer's file of each system (file_posix.cpp,
  // file_windows.cpp), beside its other system calls.
  void Free();

  char* data_ = nullptr;
  std::size_t size_ = 0;
};

// While it lives, what the allocator takes from the system for the first
// thread's small allocations comes bytes at a time, in large pages where
// the system offers them: for a pass about to make megabytes of small
// things (a batch's every-prefix pass, its places and regions), whose
// pages would otherwise each cost a fault (a million-number CSV batch:
// some 2650 faults without, 1100 to 1500 with; 2.4 MB more at its peak).
// When it ends, the allocator's pad and trim threshold are its defaults
// again: the heap grows by little at a time, and what the pad took beyond
// what is used goes back at the next free at its top. For the
// program's own first thread only: the allocator's settings are the
// whole process's, so a library never makes one. Does nothing where the
// allocator has no such way (glibc has; Windows has not).
class LargePageHeap {
 public:
  explicit LargePageHeap(std::size_t bytes);
  ~LargePageHeap();
  LargePageHeap(const LargePageHeap&) = delete;
  LargePageHeap& operator=(const LargePageHeap&) = delete;

  // glibc's own settings, which its end sets back (the allocator tells no
  // one what they are, and this program never changes them otherwise):
  // the heap grows by what is asked and this much more, and gives back
  // its top once that much of it is free.
  static constexpr std::size_t kDefaultTopPad = std::size_t{128} << 10;
  static constexpr std::size_t kDefaultTrimThreshold = std::size_t{128} << 10;

 private:
  bool tuned_ = false;
};

}  // namespace guishudi
