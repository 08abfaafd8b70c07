// Mobile numbers as people write them, reduced to the digits a lookup
// takes. The batch and the C library read numbers this way; a single query
// keeps the window's rules.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace guishudi {

enum class TextEncoding { kUtf8, kGbk };

// The digits of a mobile number without its country code.
inline constexpr std::size_t kNationalDigits = 11;

// What a batch line is, read as a mobile number.
struct MobileNumberForm {
  enum class Kind {
    kNumber,     // digits holds the number
    kNotNumber,  // written with a number's signs, but no number: more than
                 // 11 digits (two numbers glued), or a sign before them
    kOther,      // anything else: asked as it is, as the window asks it
  };
  Kind kind = Kind::kOther;
  std::string digits;
};

// Reads text, around blanks at either end, as a number as people write it:
// - ASCII or full-width digits;
// - between them, spaces, hyphens and parentheses, ASCII or full-width;
// - a country code before an 11-digit number: "+86" (the plus ASCII or
//   full-width, alone at the start), "0086" or "86".
// At most 11 digits remain. A plus before anything but 86 and 11 digits, a
// hyphen before the first digit, or more than 11 digits in a row once
// the separators are dropped (on a line of any other characters too) make
// it kNotNumber. A text with any other character (a letter, a dot), or
// with no digit, is kOther. text is in the given encoding; the digits are
// ASCII.
[[nodiscard]] MobileNumberForm ReadMobileNumber(std::string_view text, TextEncoding encoding);

}  // namespace guishudi
