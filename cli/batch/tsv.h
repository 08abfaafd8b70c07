// Tab-separated rows as Hive's TRANSFORM ... USING reads a script's output
// by default, and as a warehouse loads a text table: fields split at tabs,
// rows at LF, nothing quoted.
//
// A tab, a line break or a backslash in a field cannot be written as it
// is: it would split the field or the row. Each is written as a backslash
// and a letter, the escapes that PostgreSQL's COPY (its text format) and
// MySQL's LOAD DATA read back to the character by default; a reader that
// knows no escapes (Hive's) keeps the two characters, and no field or row
// is split:
//
//   a tab as \t, LF as \n, CR as \r, a backslash as \\ (two).
//
// Everything else, quotes included, is written as it is.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace guishudi::cli {

// Appends field to out, escaped as above.
void AppendTsvField(std::string& out, std::string_view field);

// The fields of one row (without its LF), each escape read back: what
// AppendTsvField wrote. A backslash before any other character stands
// for that character.
void ReadTsvFields(std::string_view row, std::vector<std::string>& fields);

}  // namespace guishudi::cli
