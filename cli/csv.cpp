#include "cli/csv.h"

#include <algorithm>

namespace guishudi::cli {

std::string FieldOf(std::string_view line, int column) {
  const char separator = line.find('\t') != std::string_view::npos ? '\t' : ',';
  std::size_t at = 0;
  for (int field = 1;; ++field) {
    std::string value;
    if (separator == ',' && at < line.size() && line[at] == '"') {
      ++at;
      while (at < line.size()) {
        if (line[at] == '"') {
          if (at + 1 < line.size() && line[at + 1] == '"') {
            value.push_back('"');
            at += 2;
            continue;
          }
          ++at;
          break;
        }
        value.push_back(line[at++]);
      }
      // Whatever stands between the closing quote and the separator is
      // kept, as spreadsheets keep it.
      const std::size_t end = std::min(line.find(separator, at), line.size());
      value.append(line.substr(at, end - at));
      at = end;
    } else {
      const std::size_t end = std::min(line.find(separator, at), line.size());
      value.assign(line.substr(at, end - at));
      at = end;
    }
    if (field == column) return value;
    if (at >= line.size()) return {};
    ++at;  // the separator
  }
}

void AppendCsvField(std::string& out, std::string_view field) {
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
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
