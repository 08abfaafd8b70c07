// Memory counted as it is allocated: what a part of the program keeps is
// held to its bound by the bytes it has asked for, not by a guess at what
// a container, a node or a shared object spends.
#pragma once

#include <cstddef>
#include <memory>
#include <memory_resource>
#include <new>
#include <string>

namespace guishudi {

// Allocates from upstream and counts the bytes; an allocation that would
// take the count past limit is refused with std::bad_alloc, so that a
// container that grows through it either grows within the limit or stays
// as it was. Single-threaded, as its owner is.
class CountedMemory final : public std::pmr::memory_resource {
 public:
  explicit CountedMemory(std::size_t limit,
                         std::pmr::memory_resource* upstream = std::pmr::new_delete_resource())
      : limit_(limit), upstream_(upstream) {}

  [[nodiscard]] std::size_t used() const { return used_; }
  [[nodiscard]] std::size_t limit() const { return limit_; }

  // Counts bytes the owner holds of another allocator (what a string it
  // keeps took of the heap), against the same limit: false, counting
  // nothing, when they do not fit.
  [[nodiscard]] bool Charge(std::size_t bytes) {
    if (bytes > limit_ - used_) return false;
    used_ += bytes;
    return true;
  }
  // REQUIRES: bytes were charged.
  void Release(std::size_t bytes) { used_ -= bytes; }

 private:
  void* do_allocate(std::size_t bytes, std::size_t alignment) override {
    if (bytes > limit_ - used_) throw std::bad_alloc();
    void* p = upstream_->allocate(bytes, alignment);
    used_ += bytes;
    return p;
  }

  void do_deallocate(void* p, std::size_t bytes, std::size_t alignment) override {
    upstream_->deallocate(p, bytes, alignment);
    used_ -= bytes;
  }

  [[nodiscard]] bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override {
    return this == &other;
  }

  std::size_t limit_;
  std::size_t used_ = 0;
  std::pmr::memory_resource* upstream_;
};

// The bytes a string has asked its allocator for: none while its text fits
// in the string itself, else its capacity and the terminating zero.
// (tests/core/query/kept_memory_test.cpp holds this against the allocations the
// standard library really makes.)
[[nodiscard]] inline std::size_t AllocatedBytes(const std::string& s) {
  static const std::size_t kInlineCapacity = std::string().capacity();
  return s.capacity() > kInlineCapacity ? s.capacity() + 1 : 0;
}

// A std::allocator that adds what it is asked for to *noted: for a part
// made once and held by a std::shared_ptr, the size of its one block
// (object and control block), which the library does not tell.
template <typename T>
class NotingAllocator {
 public:
  using value_type = T;

  explicit NotingAllocator(std::size_t* noted) : noted_(noted) {}
  template <typename U>
  NotingAllocator(const NotingAllocator<U>& other) : noted_(other.noted()) {}  // NOLINT

  T* allocate(std::size_t n) {
    T* p = std::allocator<T>().allocate(n);
    *noted_ += n * sizeof(T);
    return p;
  }
  void deallocate(T* p, std::size_t n) { std::allocator<T>().deallocate(p, n); }

  [[nodiscard]] std::size_t* noted() const { return noted_; }
  template <typename U>
  bool operator==(const NotingAllocator<U>&) const {
    return true;
  }

 private:
  std::size_t* noted_;
};

}  // namespace guishudi
