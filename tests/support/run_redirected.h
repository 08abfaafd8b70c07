// Running a built program with its standard streams on files, closed or
// odd, and measuring the memory it held: for the tests of what a command
// does when its input cannot be read, its output cannot be written, or its
// input is very large.
#pragma once

#include <string>
#include <vector>

namespace guishudi::test {

struct Stream {
  enum class Kind { kFile, kClosed };
  Kind kind = Kind::kFile;
  std::string path;  // for kFile

  static Stream File(std::string path) { return {Kind::kFile, std::move(path)}; }
  static Stream Closed() { return {Kind::kClosed, {}}; }
};

struct Measured {
  int status = -1;   // the exit status, or 128 + the signal that ended it
  long peak_kb = 0;  // the largest resident size it reached (wait4's ru_maxrss; on Windows
                     // the peak working set)
  std::string err;   // what it wrote on standard error
};

// Starts program with args, its standard input and output as given (a
// file is opened for reading or, truncated, for writing), standard error
// collected; waits for it to end.
[[nodiscard]] Measured RunRedirected(const std::string& program,
                                     const std::vector<std::string>& args, const Stream& in,
                                     const Stream& out);

}  // namespace guishudi::test
