// The batch's JSON lines as earlier callers read them.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace guishudi::test {

// Each line of a batch's JSON cut back to the keys it had before the
// answer's fields were added after them ("input", "kind", "text",
// "caption"), closed again: what must stay byte for byte as it was. A key
// inside a string value has its quotes escaped, so the first unescaped new
// key is where the fields begin.
inline std::string EarlierKeys(std::string_view lines) {
  std::string earlier;
  while (!lines.empty()) {
    const std::size_t end = std::min(lines.find('\n'), lines.size());
    std::string_view line = lines.substr(0, end);
    lines.remove_prefix(std::min(end + 1, lines.size()));
    std::size_t fields = line.size();
    for (const std::string_view key : {R"(, "number": )", R"(, "regions": )"}) {
      fields = std::min(fields, line.find(key));
    }
    if (fields < line.size()) {
      earlier.append(line.substr(0, fields)).append("}");
    } else {
      earlier.append(line);
    }
    earlier.append("\n");
  }
  return earlier;
}

}  // namespace guishudi::test
