// The directory whose address.dat and sources a command works on.
#pragma once

#include <optional>
#include <string>

#include "cli/io.h"
#include "cli/options.h"

namespace guishudi::cli {

// --dir when given, otherwise the directory this program runs from, as the
// window finds its files. Nothing, after saying so on standard error, when
// the system cannot tell the program's directory.
[[nodiscard]] std::optional<std::string> ProgramDir(const Options& options, const Io& io);

}  // namespace guishudi::cli
