// Just enough JSON for the batch output: string literals and flat objects.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace guishudi::cli {

// The JSON string literal of text, quotes included. REQUIRES: text is UTF-8;
// its bytes from 0x80 up pass through unchanged. Quote and backslash are
// escaped, LF, CR and tab by their short forms, every other control
// character (and DEL) as \u00XX.
[[nodiscard]] std::string JsonString(std::string_view text);

// One object on one line, keys in the given order; a missing value is null.
[[nodiscard]] std::string JsonObject(
    const std::vector<std::pair<std::string_view, std::optional<std::string>>>& members);

}  // namespace guishudi::cli
