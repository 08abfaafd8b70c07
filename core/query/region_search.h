// The region scan: every record of the region section, in file order, one
// numbered line per match.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/format/address_format.h"
#include "core/machine/counted_memory.h"
#include "core/query/address_reader.h"

namespace guishudi {

// The records a search found, kept as the file stores them, one after
// another: a search that lists every region of a file costs what the
// file's region section does, whatever its names hold. Read as views.
class FoundRegions {
 public:
  class Iterator {
   public:
    using value_type = format::RegionView;
    using difference_type = std::ptrdiff_t;

    Iterator() = default;
    explicit Iterator(const char* at) : at_(at) {}
    format::RegionView operator*() const { return format::ViewRegionRecord(at_); }
    Iterator& operator++() {
      at_ += format::kRegionRecordSize;
      return *this;
    }
    Iterator operator++(int) {
      const Iterator was = *this;
      ++*this;
      return was;
    }
    bool operator==(const Iterator&) const = default;

   private:
    const char* at_ = nullptr;
  };

  // REQUIRES: record holds format::kRegionRecordSize bytes.
  void Add(const char* record) { bytes_.append(record, format::kRegionRecordSize); }
  void Reserve(std::size_t count) { bytes_.reserve(count * format::kRegionRecordSize); }

  [[nodiscard]] std::size_t size() const { return bytes_.size() / format::kRegionRecordSize; }
  [[nodiscard]] bool empty() const { return bytes_.empty(); }
  [[nodiscard]] format::RegionView operator[](std::size_t i) const {
    return format::ViewRegionRecord(bytes_.data() + i * format::kRegionRecordSize);
  }
  [[nodiscard]] Iterator begin() const { return Iterator(bytes_.data()); }
  [[nodiscard]] Iterator end() const { return Iterator(bytes_.data() + bytes_.size()); }
  // What the records took of the heap, as allocated.
  [[nodiscard]] std::size_t allocated_bytes() const { return AllocatedBytes(bytes_); }

 private:
  std::string bytes_;
};

struct RegionSearch {
  ReadStatus status;
  std::string text;      // GBK; the no-match text when nothing matched
  FoundRegions records;  // what the lines of text list, in order
};

// Appends the digits of a postcode; one below 100000 keeps its leading
// zeros to format::kPostcodeDigits, since the file stores 010000 as 10000
// and "10000" is not a postcode.
void AppendPostcode(std::string& out, std::int32_t postcode);

// Appends "n：<province><city> 邮编：<postcode> 区号：0<area code>" and CR LF,
// the postcode as AppendPostcode writes it.
void AppendRegionLine(std::string& out, int n, const format::RegionView& record);

// The bytes AppendRegionLine appends, counted without writing them.
[[nodiscard]] std::size_t RegionLineSize(int n, const format::RegionView& record);

// Appends an area code as a region line shows it: with its leading 0.
void AppendAreaCode(std::string& out, std::int16_t area_code);

// The search's result from the lines found: the no-match text for none,
// and no text at all for a section that could not be read.
[[nodiscard]] RegionSearch FinishSearch(ReadStatus status, std::string lines,
                                        FoundRegions records = {});

// Calls each(record) for every stored record of `records` for which
// matches(const char* record) holds. The predicate is given the stored
// record (kRegionRecordSize bytes), so that it can turn a record down
// before decoding it.
template <typename Matches, typename Each>
void ForEachMatchingRegion(std::string_view records, const Matches& matches, const Each& each) {
  for (std::size_t at = 0; at + format::kRegionRecordSize <= records.size();
       at += format::kRegionRecordSize) {
    const char* record = records.data() + at;
    if (matches(record)) each(record);
  }
}

// Appends the line of every record of `records` for which matches holds,
// numbering on from the count of found, and the record itself to found.
template <typename Matches>
void AppendMatchingRegions(std::string& out, FoundRegions& found, std::string_view records,
                           const Matches& matches) {
  ForEachMatchingRegion(records, matches, [&](const char* record) {
    found.Add(record);
    AppendRegionLine(out, static_cast<int>(found.size()), format::ViewRegionRecord(record));
  });
}

// Scans the region section of db, read afresh.
template <typename Matches>
[[nodiscard]] RegionSearch SearchRegions(const DataFile& db, const Matches& matches) {
  std::string lines;
  FoundRegions found;
  const ReadStatus status = ScanRegionBlocks(
      db, [&](std::string_view records) { AppendMatchingRegions(lines, found, records, matches); });
  return FinishSearch(status, std::move(lines), std::move(found));
}

// Scans a region section already in memory (see ReadRegionSection): the
// records whose indices each_index(visit) visits, in rising order (all of
// them, below), matched with matches. The matches are counted and measured
// first, so that the lines and records are made in room of their exact
// size: a search that lists every region then holds its result once,
// never beside a half-size copy of it. Each match is marked as it is met
// (a bit a record), so that the lines are made from the marks, not from a
// second scan.
template <typename EachIndex, typename Matches>
[[nodiscard]] RegionSearch SearchRegionsAt(const RegionSection& section,
                                           const EachIndex& each_index, const Matches& matches) {
  if (!section.status.ok()) return FinishSearch(section.status, {});
  const std::string_view records = section.records;
  constexpr std::size_t kBits = 64;
  std::vector<std::uint64_t> marks((records.size() / format::kRegionRecordSize + kBits - 1) /
                                   kBits);
  int count = 0;
  std::size_t line_bytes = 0;
  each_index([&](std::size_t index) {
    const char* record = records.data() + index * format::kRegionRecordSize;
    if (!matches(record)) return;
    marks[index / kBits] |= std::uint64_t{1} << (index % kBits);
    line_bytes += RegionLineSize(++count, format::ViewRegionRecord(record));
  });
  std::string lines;
  lines.reserve(line_bytes);
  FoundRegions found;
  found.Reserve(static_cast<std::size_t>(count));
  for (std::size_t word = 0; word < marks.size(); ++word) {
    for (std::uint64_t bits = marks[word]; bits != 0; bits &= bits - 1) {
      const std::size_t index = word * kBits + static_cast<std::size_t>(std::countr_zero(bits));
      const char* record = records.data() + index * format::kRegionRecordSize;
      found.Add(record);
      AppendRegionLine(lines, static_cast<int>(found.size()), format::ViewRegionRecord(record));
    }
  }
  return FinishSearch(ReadStatus::kOk, std::move(lines), std::move(found));
}

template <typename Matches>
[[nodiscard]] RegionSearch SearchRegions(const RegionSection& section, const Matches& matches) {
  const std::size_t count = section.records.size() / format::kRegionRecordSize;
  return SearchRegionsAt(
      section,
      [count](const auto& visit) {
        for (std::size_t index = 0; index < count; ++index) visit(index);
      },
      matches);
}

}  // namespace guishudi
