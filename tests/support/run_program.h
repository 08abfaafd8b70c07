// Running a built program of this project as a separate process, as a user
// or a script would.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace guishudi::test {

struct Exit {
  int status = -1;  // the exit status, or 128 + the signal that ended it
  std::string out;
  std::string err;
};

// Starts program with args, feeds it input on standard input and collects
// both output streams until it ends.
[[nodiscard]] Exit RunProgram(const std::string& program, const std::vector<std::string>& args,
                              std::string_view input = {});

// Starts program with args and its standard streams on /dev/null, without
// waiting for it: for a test that stops it from outside. Gives its process
// id, or -1 when it could not be started.
[[nodiscard]] pid_t StartProgram(const std::string& program, const std::vector<std::string>& args);

}  // namespace guishudi::test
