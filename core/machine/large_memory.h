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

// Asks that what the allocator takes from the system for the first
// thread's small allocations from now on come bytes at a time, in large
// pages where the system offers them: for a run about to make megabytes of
// small things (a batch's places and regions), whose pages would otherwise
// each cost a fault. Does nothing where the allocator has no such way.
void PreferLargePagesForHeap(std::size_t bytes);

}  // namespace guishudi
