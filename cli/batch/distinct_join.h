// The region lists of a row (postcodes, area codes, the names the other
// modes find): each distinct value once, in the order met, joined by ';'.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace guishudi::cli {

// Each distinct value once, in the order met, joined by ';'. A value is
// appended, then taken back when it was met before; what has been met is
// held as places in the joined text, not as copies, and looked up in a
// set, not searched: an answer may list 100000 regions.
class DistinctJoin {
 public:
  DistinctJoin() = default;
  DistinctJoin(const DistinctJoin&) = delete;  // the set points at joined_
  DistinctJoin& operator=(const DistinctJoin&) = delete;

  // Appends the value that append(std::string&) writes, unless it is one
  // met already.
  template <typename Append>
  void Add(const Append& append) {
    const std::size_t before = joined_.size();
    if (before != 0) joined_ += ';';
    const std::size_t at = joined_.size();
    append(joined_);
    const Span span{static_cast<std::uint32_t>(at),
                    static_cast<std::uint32_t>(joined_.size() - at)};
    if (!seen_.insert(span).second) joined_.resize(before);
  }

  [[nodiscard]] const std::string& joined() const { return joined_; }

 private:
  // Offsets of 32 bits keep a set's entry small; a field of 4 GiB cannot
  // come of 100000 regions.
  struct Span {
    std::uint32_t at;
    std::uint32_t size;
  };
  struct Hash {
    const std::string* text;
    std::size_t operator()(Span span) const {
      return std::hash<std::string_view>{}(std::string_view(*text).substr(span.at, span.size));
    }
  };
  struct Equal {
    const std::string* text;
    bool operator()(Span a, Span b) const {
      const std::string_view all(*text);
      return all.substr(a.at, a.size) == all.substr(b.at, b.size);
    }
  };

  std::string joined_;
  std::unordered_set<Span, Hash, Equal> seen_{0, Hash{&joined_}, Equal{&joined_}};
};

}  // namespace guishudi::cli
