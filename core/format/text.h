// Text helpers over GBK bytes.
//
// Everything here works on bytes: lengths and positions count bytes.
// CutToWholeCharacters and Contains know where a double-byte character
// begins and ends, by the rule of codec/encoding_rules.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace guishudi {

// Removes every byte of code 32 or less from both ends.
[[nodiscard]] std::string_view Trim(std::string_view text);

// Removes every byte of code 32 or less from the start only.
[[nodiscard]] std::string_view TrimLeading(std::string_view text);

// Reads a whole text as a 32-bit integer, or nothing when it is not one.
//
// Accepted: spaces (code 32 only) in front, then either an optional sign and
// decimal digits within the 32-bit range, or, without a sign, one of the
// prefixes "$", "x", "X", "0x", "0X" and at most eight hexadecimal digits
// taken as a two's-complement pattern ("$FFFFFFFF" is -1). Anything else,
// a trailing space included, makes the text not an integer.
[[nodiscard]] std::optional<std::int32_t> ReadInteger(std::string_view text);

// The same, with the caller's default for a text that is not an integer.
[[nodiscard]] inline std::int32_t ReadIntegerOr(std::string_view text, std::int32_t fallback) {
  return ReadInteger(text).value_or(fallback);
}

// True when the bytes of `part` occur as one contiguous run in `text` that
// starts and ends on a character boundary of `text` (a byte from 0x81 to
// 0xFE leads a two-byte GBK character): "福州" is not in a text whose
// characters only hold its bytes across their edges. An empty part is
// contained in every text, an empty one included.
[[nodiscard]] bool Contains(std::string_view text, std::string_view part);

// The text with every "%1" to "%9" replaced by the matching value; a "%"
// not followed by the number of a value stays as it is.
[[nodiscard]] std::string FillText(std::string_view text, std::span<const std::string_view> values);
[[nodiscard]] inline std::string FillText(std::string_view text,
                                          std::initializer_list<std::string_view> values) {
  return FillText(text, std::span<const std::string_view>(values.begin(), values.size()));
}

// The longest start of GBK text that takes at most max_bytes and never ends
// in half a character (see codec::GbkCharacterWidth).
[[nodiscard]] std::string_view CutToWholeCharacters(std::string_view gbk, std::size_t max_bytes);

}  // namespace guishudi
