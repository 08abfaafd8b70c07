// A path as the user would type it into a shell: the commands the program
// suggests (convert there, put the old database back) are copied and run.
#pragma once

#include <string>
#include <string_view>

namespace guishudi::cli {

// path itself when it holds only the plainest characters; otherwise quoted
// for this system's shell (single quotes on POSIX, double on Windows).
[[nodiscard]] std::string ShellWord(std::string_view path);

}  // namespace guishudi::cli
