// xlsx_sheet.h with libxlsxwriter, in its constant-memory mode: each row
// goes to a temporary file as it is written, so a workbook of a million
// answers takes little more memory than one of ten.
#include "cli/xlsx_sheet.h"

#include <xlsxwriter.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "cli/batch/tsv.h"

namespace guishudi::cli {
namespace {

// The columns' widths, in the spreadsheet's character units (a Chinese
// character takes two): wide enough for what the column usually holds,
// an eleven-digit number or a province and city in full.
struct ColumnWidth {
  std::string_view name;
  double width;
};
constexpr std::array<ColumnWidth, 10> kWidths = {{
    {"input", 20},
    {"number", 14},
    {"prefix", 10},
    {"place", 26},
    {"province", 10},
    {"city", 18},
    {"card_type", 22},
    {"postcodes", 18},
    {"area_codes", 14},
    {"notice", 50},
}};
constexpr double kOtherWidth = 16;

// The built-in number format "@", text, by its index in every workbook.
constexpr std::uint8_t kTextFormat = 49;

double WidthOf(std::string_view name) {
  for (const ColumnWidth& column : kWidths) {
    if (column.name == name) return column.width;
  }
  return kOtherWidth;
}

// field cut to the characters a cell holds, at a character's start.
bool CutToCell(std::string& field) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if ((static_cast<unsigned char>(field[i]) & 0xC0) == 0x80) continue;
    if (++characters > kXlsxCellCharacters) {
      field.resize(i);
      return true;
    }
  }
  return false;
}

class Book {
 public:
  Book(const std::string& path, std::span<const std::string_view> names, std::string_view sheet)
      : names_(names), sheet_(sheet) {
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    book_ = workbook_new_opt(path.c_str(), &options);
    if (book_ == nullptr) return;
    // Excel's own text format, number 49: "@".
    text_ = workbook_add_format(book_);
    format_set_num_format_index(text_, kTextFormat);
    header_ = workbook_add_format(book_);
    format_set_num_format_index(header_, kTextFormat);
    format_set_bold(header_);
  }
  Book(const Book&) = delete;
  Book& operator=(const Book&) = delete;
  ~Book() {
    if (book_ != nullptr) static_cast<void>(workbook_close(book_));
  }

  [[nodiscard]] bool ok() const { return book_ != nullptr && error_ == LXW_NO_ERROR; }

  void Row(std::vector<std::string>& fields, std::size_t& cut_cells) {
    if (sheet_rows_ == LXW_ROW_MAX || worksheet_ == nullptr) NewSheet();
    if (!ok()) return;
    for (std::size_t column = 0; column < fields.size() && column < names_.size(); ++column) {
      std::string& field = fields[column];
      if (field.empty()) continue;
      if (CutToCell(field)) ++cut_cells;
      Check(worksheet_write_string(worksheet_, sheet_rows_, static_cast<lxw_col_t>(column),
                                   field.c_str(), text_));
    }
    ++sheet_rows_;
  }

  // Writes the file; the reason when it could not be written.
  [[nodiscard]] std::string Close() {
    if (book_ == nullptr) return "the workbook could not be made";
    if (worksheet_ == nullptr) NewSheet();  // a header, even over no answer
    const lxw_error closed = workbook_close(book_);
    book_ = nullptr;
    if (error_ != LXW_NO_ERROR) return lxw_strerror(error_);
    if (closed != LXW_NO_ERROR) return lxw_strerror(closed);
    return {};
  }

 private:
  void Check(lxw_error error) {
    if (error_ == LXW_NO_ERROR) error_ = error;
  }

  // A sheet with its columns' widths and its header, frozen at the top.
  void NewSheet() {
    ++sheets_;
    std::string name(sheet_);
    if (sheets_ > 1) name += " " + std::to_string(sheets_);
    worksheet_ = workbook_add_worksheet(book_, name.c_str());
    if (worksheet_ == nullptr) {
      Check(LXW_ERROR_MEMORY_MALLOC_FAILED);
      return;
    }
    for (std::size_t column = 0; column < names_.size(); ++column) {
      const auto at = static_cast<lxw_col_t>(column);
      Check(worksheet_set_column(worksheet_, at, at, WidthOf(names_[column]), text_));
    }
    for (std::size_t column = 0; column < names_.size(); ++column) {
      Check(worksheet_write_string(worksheet_, 0, static_cast<lxw_col_t>(column),
                                   std::string(names_[column]).c_str(), header_));
    }
    worksheet_freeze_panes(worksheet_, 1, 0);
    // Printed, every column on the page's width, the header on each page.
    worksheet_set_landscape(worksheet_);
    worksheet_fit_to_pages(worksheet_, 1, 0);
    Check(worksheet_repeat_rows(worksheet_, 0, 0));
    sheet_rows_ = 1;
  }

  std::span<const std::string_view> names_;
  std::string_view sheet_;
  lxw_workbook* book_ = nullptr;
  lxw_format* text_ = nullptr;
  lxw_format* header_ = nullptr;
  lxw_worksheet* worksheet_ = nullptr;
  lxw_row_t sheet_rows_ = 0;
  int sheets_ = 0;
  lxw_error error_ = LXW_NO_ERROR;
};

}  // namespace

bool XlsxAvailable() { return true; }

XlsxOutcome TsvToXlsx(const std::string& tsv_path, std::span<const std::string_view> names,
                      std::string_view sheet, const std::string& xlsx_path) {
  XlsxOutcome outcome;
  std::ifstream tsv(tsv_path, std::ios::binary);
  if (!tsv) {
    outcome.error = "cannot read the rows back from " + tsv_path;
    return outcome;
  }
  Book book(xlsx_path, names, sheet);
  std::string line;
  std::vector<std::string> fields;
  while (book.ok() && std::getline(tsv, line)) {
    ReadTsvFields(line, fields);
    book.Row(fields, outcome.cut_cells);
  }
  if (tsv.bad()) outcome.error = "cannot read the rows back from " + tsv_path;
  const std::string closed = book.Close();
  if (outcome.error.empty()) outcome.error = closed;
  if (!outcome.error.empty()) std::remove(xlsx_path.c_str());
  return outcome;
}

}  // namespace guishudi::cli
