// What guishudi-cli does once its arguments are parsed: the query (one TEXT
// or a batch from standard input) and the conversion.
#pragma once

#include <span>
#include <string_view>

#include "cli/io.h"

namespace guishudi::cli {

// Runs the command line given by args (without the program name) and gives
// the exit status.
[[nodiscard]] int Main(std::span<const std::string_view> args, const Io& io);

}  // namespace guishudi::cli
