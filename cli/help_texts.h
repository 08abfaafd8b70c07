// What guishudi-cli says of itself: the usage lines, the help of the whole
// program and of each command, and the version. Every text of --help lives
// here, in one place, so that a translation finds it all, and the manual page
// is made from it (help2man, at build time).
#pragma once

#include <string>

#include "cli/options.h"

namespace guishudi::cli {

// The usage lines of every command; lines end in '\n'.
[[nodiscard]] std::string UsageText();

// What --help prints: for kAll the usage, every command and the options of
// all; for a command its usage, what it does and its options.
[[nodiscard]] std::string HelpText(HelpTopic topic = HelpTopic::kAll);

// --version in the GNU form: "guishudi-cli (guishudi) 1.0.0", then the
// copyright, the licence and the warranty lines.
[[nodiscard]] std::string VersionText();

}  // namespace guishudi::cli
