// A database's reads as values a test compares: the count or the size, or
// nothing when the file layer refused.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "core/file/data_file.h"

namespace guishudi::test {

inline std::optional<std::size_t> ReadAt(const DataFile& db, std::int64_t offset,
                                         std::span<char> out) {
  std::size_t read = 0;
  if (!db.ReadAt(offset, out, read).ok()) return std::nullopt;
  return read;
}

inline std::optional<std::int64_t> SizeOf(const DataFile& db) {
  std::int64_t size = 0;
  if (!db.Size(size).ok()) return std::nullopt;
  return size;
}

}  // namespace guishudi::test
