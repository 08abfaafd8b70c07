// The little of CSV (RFC 4180) the batch reads and writes: one field of an
// input line, and fields quoted for output.
#pragma once

#include <string>
#include <string_view>

namespace guishudi::cli {

// Field `column` (1-based) of one line of a CSV or TSV file. A line that
// holds a tab is split at tabs, any other at commas. A field that starts
// with a double quote runs to the closing one, with "" standing for a
// quote inside; it cannot span lines. A line with fewer fields gives an
// empty field. The field is a view into line, or into buffer when it had
// to be unquoted.
[[nodiscard]] std::string_view FieldOf(std::string_view line, int column, std::string& buffer);

// Appends field to out as one CSV field: in double quotes, with each quote
// doubled, when it holds a comma, a quote, CR, LF, a semicolon or a tab;
// as it is otherwise.
void AppendCsvField(std::string& out, std::string_view field);

// The same for a field that came from the input: one that begins with =,
// +, - or @ (or a tab or CR) gets a ' in front, so that a spreadsheet shows
// it as text instead of running it as a formula.
void AppendCsvTextField(std::string& out, std::string_view field);

}  // namespace guishudi::cli
