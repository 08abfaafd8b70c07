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
  long peak_kb = 0;  // RunMeasured only: the largest resident size it reached, in KiB
};

// Starts program with args, feeds it input on standard input and collects
// both output streams until it ends.
[[nodiscard]] Exit RunProgram(const std::string& program, const std::vector<std::string>& args,
                              std::string_view input = {});

// Runs program with args to its end, with nothing on standard input, and
// gives what RunProgram gives. Its peak memory is its own: the child is
// forked, where a spawned child would share this process's memory until
// the program starts, and the kernel would count this process's peak as
// the child's. What this process holds at the fork still counts, so a
// test that measures keeps little memory of its own.
[[nodiscard]] Exit RunMeasured(const std::string& program, const std::vector<std::string>& args);

// Starts program with args and its standard streams on /dev/null, without
// waiting for it: for a test that stops it from outside. Gives its process
// id, or -1 when it could not be started.
[[nodiscard]] pid_t StartProgram(const std::string& program, const std::vector<std::string>& args);

}  // namespace guishudi::test
