#include "cli/batch/json.h"

#include <array>
#include <cstdio>

#include "codec/encoding_rules.h"

namespace guishudi::cli {
namespace {

constexpr std::string_view kReplacement = "\xef\xbf\xbd";  // U+FFFD

// The ASCII characters a JSON string holds as they are.
constexpr auto kPlainAscii = [] {
  std::array<bool, 256> plain{};
  for (int c = 0x20; c < 0x7F; ++c) plain[static_cast<std::size_t>(c)] = c != '"' && c != '\\';
  return plain;
}();

}  // namespace

void AppendJsonEscaped(std::string& out, std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    // Most characters stand for themselves, multi-byte ones included: copy
    // each run of them at once.
    const std::size_t run = i;
    while (i < text.size()) {
      const auto byte = static_cast<unsigned char>(text[i]);
      if (kPlainAscii[byte]) {
        ++i;
        continue;
      }
      const std::size_t size = byte >= 0x80 ? codec::Utf8CharacterSize(text.substr(i)) : 0;
      if (size == 0) break;
      i += size;
    }
    out.append(text.data() + run, i - run);
    if (i == text.size()) break;
    const char ch = text[i++];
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
        const auto byte = static_cast<unsigned char>(ch);
        if (byte >= 0x80) {
          out.append(kReplacement);  // a byte of no well-formed character
          break;
        }
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
        out += escaped;
      }
    }
  }
}

void AppendJsonString(std::string& out, std::string_view text) {
  out.push_back('"');
  AppendJsonEscaped(out, text);
  out.push_back('"');
}

void AppendJsonStringOrNull(std::string& out, std::optional<std::string_view> text) {
  if (text) {
    AppendJsonString(out, *text);
  } else {
    out += "null";
  }
}

std::string JsonString(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  AppendJsonString(out, text);
  return out;
}

}  // namespace guishudi::cli
