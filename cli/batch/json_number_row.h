// The JSON line of the common answer, a mobile number asked alone, as a
// template: the line up to the place's text and the part after it are made
// once for each length of number through the line's shape (JsonRow,
// rows.h, which alone orders the keys), with room left where the number
// and its prefix go. An answer is then two copies (three for a shorter
// number) and four small ones into the room left.
//
// A place kept for these lines (KeptRenderings) holds its text, escaped
// and closed, then middle(), then its keys to the end of the line; its
// mark is the text's size. Write puts the head before it and the number
// into both; a shorter number's line has its own middle in place of the
// kept one.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "cli/batch/rows.h"
#include "core/format/address_format.h"
#include "core/format/number_forms.h"

namespace guishudi::cli {

class JsonNumberRow {
 public:
  // For the lines of shape, a mobile batch's; before and after are the
  // text around the number in the result's first line, escaped.
  JsonNumberRow(const JsonShape& shape, std::string_view before, std::string_view after);

  // True when Write can write the line of number, which is ASCII digits:
  // kPrefixDigits to kNationalDigits of them, not starting with 0 (so that
  // its prefix is its first seven digits).
  [[nodiscard]] static bool Fits(std::string_view number) {
    return number.size() >= format::kPrefixDigits && number.size() <= kNationalDigits &&
           number.front() != '0';
  }

  // What a kept place holds between its text and its keys.
  [[nodiscard]] std::string_view middle() const { return rows_.back().middle; }

  // Appends number's line for a place kept as said above.
  // REQUIRES: Fits(number); place holds middle() from its mark on.
  void Write(std::string& out, std::string_view number, std::string_view place,
             std::size_t mark) const;

 private:
  // The line for a number of one length.
  struct Row {
    std::string head;  // the line to the place's text, the number's room twice in it
    std::size_t head_input = 0;
    std::size_t head_text = 0;
    std::string middle;  // "number" and "prefix", with their room
    std::size_t middle_number = 0;
    std::size_t middle_prefix = 0;
  };
  static constexpr std::size_t kLengths = kNationalDigits - format::kPrefixDigits + 1;

  std::array<Row, kLengths> rows_;  // by the number's length, from kPrefixDigits
};

}  // namespace guishudi::cli
