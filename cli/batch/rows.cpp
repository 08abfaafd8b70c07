#include "cli/batch/rows.h"

namespace guishudi::cli {

using namespace std::literals;

void AppendCsvHeader(std::string& out, const RowDelimiters& delimiters) {
  // By position: two equal literals need not share an address, so a
  // name's address does not say it is the first.
  for (std::size_t column = 0; column < kCsvColumnNames.size(); ++column) {
    if (column != 0) out += delimiters.separator;
    out += kCsvColumnNames[column];
  }
  out.append(delimiters.line_end);
}

// A separator before each column from next_ through `through`, the first
// column having none.
void CsvRow::Separate(std::size_t through) {
  const std::size_t from = next_ == 0 ? 1 : next_;
  if (through >= from) out_->append(through - from + 1, delimiters_->separator);
}

std::string& CsvRow::At(CsvColumn column) {
  const auto at = static_cast<std::size_t>(column);
  Separate(at);
  next_ = at + 1;
  return *out_;
}

void CsvRow::End() {
  Separate(kCsvColumnNames.size() - 1);
  next_ = kCsvColumnNames.size();
  out_->append(delimiters_->line_end);
}

JsonShape::JsonShape(std::span<const std::string_view> names, std::span<const bool> present) {
  bool first = true;
  for (std::size_t key = 0; key < names.size(); ++key) {
    std::string& opening = openings_.emplace_back();
    if (!present[key]) continue;
    opening.append(first ? "{\""sv : ", \""sv).append(names[key]).append("\": "sv);
    first = false;
  }
}

JsonShape JsonShape::Line(bool mobile) {
  std::array<bool, kJsonKeyNames.size()> present{};
  for (std::size_t key = 0; key < present.size(); ++key) {
    present[key] = mobile || !IsMobileKey(static_cast<JsonKey>(key));
  }
  return JsonShape(kJsonKeyNames, present);
}

JsonShape JsonShape::Region() {
  std::array<bool, kJsonRegionKeyNames.size()> present{};
  present.fill(true);
  return JsonShape(kJsonRegionKeyNames, present);
}

void JsonRow::Nulls(std::size_t through) {
  for (; next_ < through; ++next_) {
    const std::string_view opening = shape_->Opening(next_);
    if (!opening.empty()) out_->append(opening).append("null"sv);
  }
}

std::string& JsonRow::AtIndex(std::size_t key) {
  Nulls(key);
  out_->append(shape_->Opening(key));
  next_ = key + 1;
  return *out_;
}

void JsonRow::End() {
  Nulls(shape_->size());
  *out_ += '}';
}

}  // namespace guishudi::cli
