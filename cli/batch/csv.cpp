#include "cli/batch/csv.h"

#include <algorithm>

namespace guishudi::cli {

std::string_view FieldOf(std::string_view line, int column, std::string& buffer) {
  const char separator = line.find('\t') != std::string_view::npos ? '\t' : ',';
  std::size_t at = 0;
  for (int field = 1;; ++field) {
    const bool quoted = separator == ',' && at < line.size() && line[at] == '"';
    std::size_t end = 0;
    if (quoted) {
      buffer.clear();
      ++at;
      while (at < line.size()) {
        if (line[at] == '"') {
          if (at + 1 < line.size() && line[at + 1] == '"') {
            buffer.push_back('"');
            at += 2;
            continue;
          }
          ++at;
          break;
        }
        buffer.push_back(line[at++]);
      }
      // Whatever stands between the closing quote and the separator is
      // kept, as spreadsheets keep it.
      end = std::min(line.find(separator, at), line.size());
      buffer.append(line.substr(at, end - at));
    } else {
      end = std::min(line.find(separator, at), line.size());
    }
    if (field == column) return quoted ? std::string_view(buffer) : line.substr(at, end - at);
    if (end >= line.size()) return {};
    at = end + 1;  // past the separator
  }
}

void AppendCsvField(std::string& out, std::string_view field) {
  // A ';' or a tab as well: a spreadsheet that opens the file with its
  // default separators (LibreOffice ticks tab, comma and semicolon) would
  // split the field at them, a region list over the next columns.
  if (field.find_first_of(",\"\r\n;\t") == std::string_view::npos) {
    out.append(field);
    return;
  }
  out.push_back('"');
  for (const char c : field) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
}

void AppendCsvTextField(std::string& out, std::string_view field) {
  if (!field.empty() &&
      std::string_view("=+-@\t\r").find(field.front()) != std::string_view::npos) {
    std::string guarded(1, '\'');
    guarded.append(field);
    AppendCsvField(out, guarded);
    return;
  }
  AppendCsvField(out, field);
}

}  // namespace guishudi::cli
