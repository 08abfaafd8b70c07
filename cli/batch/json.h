// Just enough JSON for the batch output: string literals and flat objects.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace guishudi::cli {

// The JSON string literal of text, quotes included. Quote and backslash are
// escaped, LF, CR and tab by their short forms, every other control
// character (and DEL) as \u00XX; other UTF-8 characters pass through. The
// literal is valid UTF-8 whatever text holds: a byte that does not belong
// to a well-formed UTF-8 character becomes U+FFFD.
[[nodiscard]] std::string JsonString(std::string_view text);
void AppendJsonString(std::string& out, std::string_view text);

// The same without the quotes: what stands between them, so that a string
// can be written in pieces.
void AppendJsonEscaped(std::string& out, std::string_view text);

// The string literal of text, or null for nothing.
void AppendJsonStringOrNull(std::string& out, std::optional<std::string_view> text);

}  // namespace guishudi::cli
