// The objects the batch's JSON lines are made of, built by the tests
// themselves to compare with.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/batch/json.h"

namespace guishudi::test {

// One object on one line as the batch writes it, keys in the given order;
// a missing value is null.
inline std::string JsonObject(
    const std::vector<std::pair<std::string_view, std::optional<std::string>>>& members) {
  std::string out = "{";
  for (const auto& [key, value] : members) {
    if (out.size() > 1) out += ", ";
    out += cli::JsonString(key);
    out += ": ";
    out += value ? cli::JsonString(*value) : "null";
  }
  out += "}";
  return out;
}

}  // namespace guishudi::test
