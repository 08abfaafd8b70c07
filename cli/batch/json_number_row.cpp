#include "cli/batch/json_number_row.h"

namespace guishudi::cli {

using namespace std::literals;

JsonNumberRow::JsonNumberRow(const JsonShape& shape, std::string_view before,
                             std::string_view after) {
  for (std::size_t length = format::kPrefixDigits; length <= kNationalDigits; ++length) {
    Row& made = rows_[length - format::kPrefixDigits];
    const std::string room(length, '0');
    std::string& head = made.head;
    JsonRow row(head, shape);
    row.At(JsonKey::kInput) += '"';
    made.head_input = head.size();
    head.append(room) += '"';
    row.At(JsonKey::kKind).append("\"result\""sv);
    row.At(JsonKey::kText).append(1, '"').append(before);
    made.head_text = head.size();
    head.append(room).append(after);
    // The row goes on in the middle where the place's text ends.
    const std::size_t middle_at = head.size();
    row.At(JsonKey::kCaption).append("null"sv);
    row.At(JsonKey::kNumber) += '"';
    made.middle_number = head.size() - middle_at;
    head.append(room) += '"';
    row.At(JsonKey::kPrefix) += '"';
    made.middle_prefix = head.size() - middle_at;
    head.append(room, 0, format::kPrefixDigits) += '"';
    made.middle = head.substr(middle_at);
    head.resize(middle_at);
  }
}

void JsonNumberRow::Write(std::string& out, std::string_view number, std::string_view place,
                          std::size_t mark) const {
  // Fits(number) is the caller's to hold; without it no line is written
  // rather than one from outside the rows.
  const std::size_t length = number.size() - format::kPrefixDigits;
  if (length >= rows_.size()) return;
  const Row& row = rows_[length];
  const std::size_t at = out.size();
  if (&row == &rows_.back()) {
    out.append(row.head).append(place);
  } else {
    out.append(row.head)
        .append(place.substr(0, mark))
        .append(row.middle)
        .append(place.substr(mark + middle().size()));
  }
  char* const line = out.data() + at;
  number.copy(line + row.head_input, number.size());
  number.copy(line + row.head_text, number.size());
  char* const middle = line + row.head.size() + mark;
  number.copy(middle + row.middle_number, number.size());
  number.copy(middle + row.middle_prefix, format::kPrefixDigits);
}

}  // namespace guishudi::cli
