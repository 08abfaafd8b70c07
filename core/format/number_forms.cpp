#include "core/format/number_forms.h"

#include <algorithm>
#include <array>

#include "codec/encoding_rules.h"

namespace guishudi {
namespace {

// The full-width forms a number may be written in, in each encoding: the
// digit zero (the other nine follow it), the signs that separate digits,
// and the plus.
struct FullWidth {
  std::string_view zero;
  std::array<std::string_view, 4> separators;  // space, hyphen, both parentheses
  std::string_view plus;
};

constexpr FullWidth kUtf8Forms{"\xef\xbc\x90",
                               {"\xe3\x80\x80", "\xef\xbc\x8d", "\xef\xbc\x88", "\xef\xbc\x89"},
                               "\xef\xbc\x8b"};
constexpr FullWidth kGbkForms{
    "\xa3\xb0", {"\xa1\xa1", "\xa3\xad", "\xa3\xa8", "\xa3\xa9"}, "\xa3\xab"};

// The full-width digit at the start of text, as its value, or -1. Both
// encodings count the ten digits up in the last byte.
int FullWidthDigit(std::string_view text, std::string_view zero) {
  if (text.size() < zero.size() ||
      text.substr(0, zero.size() - 1) != zero.substr(0, zero.size() - 1)) {
    return -1;
  }
  const int value =
      static_cast<unsigned char>(text[zero.size() - 1]) - static_cast<unsigned char>(zero.back());
  return value >= 0 && value <= 9 ? value : -1;
}

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

// The bytes of the character at the start of text, at least 1 and at most
// all of text.
std::size_t CharacterSize(std::string_view text, TextEncoding encoding) {
  const std::size_t size = encoding == TextEncoding::kGbk ? codec::GbkCharacterWidth(text.front())
                                                          : codec::Utf8CharacterSize(text);
  return std::clamp<std::size_t>(size, 1, text.size());
}

}  // namespace

MobileNumberForm ReadMobileNumber(std::string_view text, TextEncoding encoding) {
  using Kind = MobileNumberForm::Kind;
  const FullWidth& forms = encoding == TextEncoding::kUtf8 ? kUtf8Forms : kGbkForms;
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);

  // The common case, a number written as digits alone.
  if (!text.empty() && text.size() <= kNationalDigits &&
      std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return {Kind::kNumber, std::string(text)};
  }

  std::string digits;
  bool plus = false;
  bool sign = false;    // a plus out of place, or a hyphen before the first digit
  bool other = false;   // a character that no number is written with
  std::size_t run = 0;  // digits in a row, separators dropped
  std::size_t longest_run = 0;
  while (!text.empty()) {
    const char c = text.front();
    int digit = c >= '0' && c <= '9' ? c - '0' : FullWidthDigit(text, forms.zero);
    if (digit >= 0) {
      digits.push_back(static_cast<char>('0' + digit));
      longest_run = std::max(longest_run, ++run);
      text.remove_prefix(c >= '0' && c <= '9' ? 1 : forms.zero.size());
      continue;
    }
    if (c == '+' || text.starts_with(forms.plus)) {
      if (plus || !digits.empty()) sign = true;
      plus = true;
      text.remove_prefix(c == '+' ? 1 : forms.plus.size());
      continue;
    }
    if (c == '-' || text.starts_with(forms.separators[1])) {
      if (digits.empty()) sign = true;
      text.remove_prefix(c == '-' ? 1 : forms.separators[1].size());
      continue;
    }
    if (c == ' ' || c == '(' || c == ')') {
      text.remove_prefix(1);
      continue;
    }
    bool separated = false;
    for (const std::string_view separator : forms.separators) {
      if (text.starts_with(separator)) {
        text.remove_prefix(separator.size());
        separated = true;
        break;
      }
    }
    if (separated) continue;
    // Any other character: a whole one is stepped over, so that a digit
    // is never read out of the middle of a character.
    other = true;
    run = 0;
    text.remove_prefix(CharacterSize(text, encoding));
  }
  if (other) return {longest_run > kNationalDigits ? Kind::kNotNumber : Kind::kOther, {}};
  if (digits.empty()) return {};
  if (sign) return {Kind::kNotNumber, {}};
  if (plus) {
    if (!digits.starts_with("86") || digits.size() != 2 + kNationalDigits) {
      return {Kind::kNotNumber, {}};
    }
    return {Kind::kNumber, digits.substr(2)};
  }
  if (digits.starts_with("0086") && digits.size() == 4 + kNationalDigits) {
    return {Kind::kNumber, digits.substr(4)};
  }
  if (digits.starts_with("86") && digits.size() == 2 + kNationalDigits) {
    return {Kind::kNumber, digits.substr(2)};
  }
  if (digits.size() > kNationalDigits) return {Kind::kNotNumber, {}};
  return {Kind::kNumber, std::move(digits)};
}

}  // namespace guishudi
