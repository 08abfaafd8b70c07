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

}  // namespace guishudi::cli
