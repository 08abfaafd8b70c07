// The rows of --format csv and --format tsv: the same columns (rows.h),
// each format with its own delimiters and its own rule for a field.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "cli/batch/formats.h"
#include "cli/batch/rows.h"

namespace guishudi::cli {

struct DelimitedStyle {
  RowDelimiters delimiters = kCsvDelimiters;
  bool header = true;            // the columns' names first
  bool byte_order_mark = false;  // UTF-8 output begins with one
  bool gbk = false;              // the fields in GBK, not UTF-8
  // Appends a field of the answer, and the input line's own field (which
  // a format may guard against a spreadsheet's formulas).
  void (*field)(std::string& out, std::string_view value) = nullptr;
  void (*input_field)(std::string& out, std::string_view value) = nullptr;
};

[[nodiscard]] std::unique_ptr<AnswerWriter> MakeDelimitedWriter(const DelimitedStyle& style);

}  // namespace guishudi::cli
