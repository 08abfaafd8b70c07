// Running a built program of this project as a separate process, as a user
// or a script would.
#pragma once

#include <cstdint>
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
// gives what RunProgram gives, with the largest memory it held. On POSIX
// the child is forked, where a spawned child would share this process's
// memory until the program starts, and the kernel would count this
// process's peak as the child's; what this process holds at the fork
// still counts, so a test that measures keeps little memory of its own.
// On Windows it is the peak working set of the process alone.
[[nodiscard]] Exit RunMeasured(const std::string& program, const std::vector<std::string>& args);

// A program started and not yet waited for: its process id on POSIX, a
// handle to its process on Windows.
struct Started {
  std::intptr_t process = -1;
  [[nodiscard]] bool ok() const { return process != -1; }
};

// Starts program with args and its standard streams on the null device,
// without waiting for it: for tests that run several at once or stop one
// from outside. Not ok() when it could not be started.
[[nodiscard]] Started StartProgram(const std::string& program,
                                   const std::vector<std::string>& args);

// Waits for a started program to end and gives its exit status, or 128 +
// the signal that ended it, or -1 when it cannot be waited for.
int WaitProgram(Started started);

// Ends a started program at once, giving it no chance to tidy up: SIGKILL,
// or TerminateProcess. WaitProgram must still be called.
void KillProgram(Started started);

// A program whose standard input and output stay open to the test, for a
// conversation: a line sent, its answer awaited, the next line sent.
// Standard error goes to the null device.
class Conversation {
 public:
  Conversation(const std::string& program, const std::vector<std::string>& args);
  ~Conversation();
  Conversation(const Conversation&) = delete;
  Conversation& operator=(const Conversation&) = delete;

  [[nodiscard]] bool started() const { return started_.ok(); }
  // Writes all of bytes to its standard input.
  [[nodiscard]] bool Send(std::string_view bytes);
  // What it has written when some comes within timeout_ms; nothing when
  // it stays silent that long or has closed its output.
  [[nodiscard]] std::string Receive(int timeout_ms);
  // Closes its standard input, reads what it still writes, and waits for
  // its end: its exit status.
  int Finish();

 private:
  Started started_;
  std::intptr_t to_program_ = -1;  // a descriptor on POSIX, a HANDLE on Windows
  std::intptr_t from_program_ = -1;
};

// The null device's name.
#ifdef _WIN32
inline constexpr std::string_view kNullDevice = "NUL";
#else
inline constexpr std::string_view kNullDevice = "/dev/null";
#endif

}  // namespace guishudi::test
