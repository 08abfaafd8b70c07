// Fixed-width little-endian numbers, read and written byte by byte so that
// the file layout never depends on the host's byte order or struct padding.
//
// REQUIRES: the pointer has room for the number's width; callers check the
// bounds once, at the edge of the buffer they hold.
#pragma once

#include <cstddef>
#include <cstdint>

namespace guishudi {

// The widths of the two numbers, in bytes.
inline constexpr std::size_t kFixed32Size = 4;
inline constexpr std::size_t kFixed16Size = 2;

inline void EncodeFixed32(char* dst, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  dst[0] = static_cast<char>(bits & 0xFF);
  dst[1] = static_cast<char>((bits >> 8) & 0xFF);
  dst[2] = static_cast<char>((bits >> 16) & 0xFF);
  dst[3] = static_cast<char>((bits >> 24) & 0xFF);
}

inline void EncodeFixed16(char* dst, std::int16_t value) {
  const auto bits = static_cast<std::uint16_t>(value);
  dst[0] = static_cast<char>(bits & 0xFF);
  dst[1] = static_cast<char>((bits >> 8) & 0xFF);
}

inline std::int32_t DecodeFixed32(const char* src) {
  const auto* p = reinterpret_cast<const unsigned char*>(src);
  const std::uint32_t bits =
      static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
      (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
  return static_cast<std::int32_t>(bits);
}

inline std::int16_t DecodeFixed16(const char* src) {
  const auto* p = reinterpret_cast<const unsigned char*>(src);
  const auto bits = static_cast<std::uint16_t>(p[0] | (p[1] << 8));
  return static_cast<std::int16_t>(bits);
}

}  // namespace guishudi
