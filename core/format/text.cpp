#include "core/format/text.h"

#include <algorithm>
#include <vector>

#include "codec/encoding_rules.h"

namespace guishudi {
namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::int32_t> ReadHexDigits(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : digits) {
    const int digit = HexDigitValue(c);
    if (digit < 0) return std::nullopt;
    if (value > 0x0FFFFFFFu) return std::nullopt;  // a ninth significant digit
    value = (value << 4) | static_cast<std::uint32_t>(digit);
  }
  return static_cast<std::int32_t>(value);
}

std::optional<std::int32_t> ReadDecimalDigits(std::string_view digits, bool negative) {
  if (digits.empty()) return std::nullopt;
  // Accumulate in 64 bits and stop as soon as the value leaves the 32-bit
  // range, so that any number of digits is handled without overflow.
  const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
  std::int64_t value = 0;
  for (char c : digits) {
    if (!IsDecimalDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > limit) return std::nullopt;
  }
  return static_cast<std::int32_t>(negative ? -value : value);
}

}  // namespace

std::string_view Trim(std::string_view text) {
  text = TrimLeading(text);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view TrimLeading(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  return text;
}

std::optional<std::int32_t> ReadInteger(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;

  if (text.front() == '$' || text.front() == 'x' || text.front() == 'X') {
    return ReadHexDigits(text.substr(1));
  }
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    return ReadHexDigits(text.substr(2));
  }
  bool negative = false;
  if (text.front() == '+' || text.front() == '-') {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  return ReadDecimalDigits(text, negative);
}

bool Contains(std::string_view text, std::string_view part) {
  if (part.empty()) return true;
  // Byte runs are found fast; each is then checked against the characters
  // of text, walked from its start, since a GBK trail byte can look like
  // anything a character may start with.
  std::size_t boundary = 0;  // the last character start reached
  for (std::size_t at = text.find(part); at != std::string_view::npos;
       at = text.find(part, at + 1)) {
    while (boundary < at) boundary += codec::GbkCharacterWidth(text[boundary]);
    if (boundary != at) continue;
    std::size_t end = at;
    while (end < at + part.size()) end += codec::GbkCharacterWidth(text[end]);
    if (end == at + part.size() || at + part.size() == text.size()) return true;
  }
  return false;
}

std::string FillText(std::string_view text, std::span<const std::string_view> args) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
      const auto n = static_cast<std::size_t>(text[i + 1] - '1');
      if (n < args.size()) {
        out.append(args[n]);
        ++i;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

std::string_view CutToWholeCharacters(std::string_view gbk, std::size_t max_bytes) {
  if (gbk.size() <= max_bytes) return gbk;  // all of it fits, whole characters or not
  std::size_t kept = 0;
  while (kept < gbk.size()) {
    const std::size_t width = codec::GbkCharacterWidth(gbk[kept]);
    if (kept + width > max_bytes) break;
    kept += width;
  }
  return gbk.substr(0, std::min(kept, gbk.size()));
}

}  // namespace guishudi
