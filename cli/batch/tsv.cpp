#include "cli/batch/tsv.h"

namespace guishudi::cli {

void AppendTsvField(std::string& out, std::string_view field) {
  while (!field.empty()) {
    const std::size_t special = field.find_first_of("\t\n\r\\");
    out.append(field.substr(0, special));
    if (special == std::string_view::npos) return;
    out.push_back('\\');
    switch (field[special]) {
      case '\t':
        out.push_back('t');
        break;
      case '\n':
        out.push_back('n');
        break;
      case '\r':
        out.push_back('r');
        break;
      default:
        out.push_back('\\');
        break;
    }
    field.remove_prefix(special + 1);
  }
}

void ReadTsvFields(std::string_view row, std::vector<std::string>& fields) {
  fields.assign(1, std::string());
  for (std::size_t i = 0; i < row.size(); ++i) {
    const char c = row[i];
    if (c == '\t') {
      fields.emplace_back();
    } else if (c == '\\' && i + 1 < row.size()) {
      const char escaped = row[++i];
      fields.back() += escaped == 't'   ? '\t'
                       : escaped == 'n' ? '\n'
                       : escaped == 'r' ? '\r'
                                        : escaped;
    } else {
      fields.back() += c;
    }
  }
}

}  // namespace guishudi::cli
