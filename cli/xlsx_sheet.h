// Answers a spreadsheet keeps: rows of text cells in an xlsx workbook,
// made with libxlsxwriter where the build found it. The Windows build has
// none (Debian has no libxlsxwriter for mingw-w64), nor has a build on a
// system without it: there --format xlsx is refused.
//
// Every cell is a text cell, in the text number format ("@"), so that a
// spreadsheet keeps what it shows as written: a postcode 010000, an area
// code 0591, a number 13800138000, never 10000, 591 or 1.38E+10, and a
// region list 350000;350001 in one cell, whatever its separators.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace guishudi::cli {

// True when this build writes xlsx.
[[nodiscard]] bool XlsxAvailable();

// What a build without it says to --format xlsx.
inline constexpr char kNoXlsx[] =
    "--format xlsx needs libxlsxwriter, which this build of guishudi-cli was made without";

// The most characters a cell holds (Excel's bound, which LibreOffice
// keeps too); a longer field is cut to it.
inline constexpr std::size_t kXlsxCellCharacters = 32767;

struct XlsxOutcome {
  std::string error;          // empty when written; why otherwise, in English
  std::size_t cut_cells = 0;  // fields cut to kXlsxCellCharacters
};

// Writes the rows of the file at tsv_path (tsv.h's rows: fields split at
// tabs, rows at LF, escapes read back) to a new workbook at xlsx_path: a
// header row of names (bold, frozen at the top), then one row a line, in
// a sheet named sheet. Past a sheet's 1048576 rows they go on in a sheet
// of their own ("sheet 2", ...), under the header again. An empty field
// is an empty cell.
[[nodiscard]] XlsxOutcome TsvToXlsx(const std::string& tsv_path,
                                    std::span<const std::string_view> names, std::string_view sheet,
                                    const std::string& xlsx_path);

}  // namespace guishudi::cli
