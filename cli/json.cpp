#include "cli/json.h"

#include <cstdio>

namespace guishudi::cli {
namespace {

bool NeedsEscape(char ch) {
  const auto byte = static_cast<unsigned char>(ch);
  return byte < 0x20 || byte == 0x7F || ch == '"' || ch == '\\';
}

}  // namespace

std::string JsonString(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out.push_back('"');
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Most bytes stand for themselves: copy each run of them at once.
    const std::size_t run = i;
    while (i < text.size() && !NeedsEscape(text[i])) ++i;
    out.append(text, run, i - run);
    if (i == text.size()) break;
    const char ch = text[i];
    const auto byte = static_cast<unsigned char>(ch);
    switch (ch) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default: {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
        out += escaped;
      }
    }
  }
  out.push_back('"');
  return out;
}

std::string JsonObject(
    const std::vector<std::pair<std::string_view, std::optional<std::string>>>& members) {
  std::string out = "{";
  for (const auto& [key, value] : members) {
    if (out.size() > 1) out += ", ";
    out += JsonString(key);
    out += ": ";
    out += value ? JsonString(*value) : "null";
  }
  out += "}";
  return out;
}

}  // namespace guishudi::cli
