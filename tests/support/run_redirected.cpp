#include "tests/support/run_redirected.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>

extern char** environ;

namespace guishudi::test {
namespace {

void Redirect(posix_spawn_file_actions_t& actions, int fd, const Stream& stream, int flags) {
  if (stream.kind == Stream::Kind::kClosed) {
    posix_spawn_file_actions_addclose(&actions, fd);
  } else {
    posix_spawn_file_actions_addopen(&actions, fd, stream.path.c_str(), flags, 0600);
  }
}

}  // namespace

Measured RunRedirected(const std::string& program, const std::vector<std::string>& args,
                       const Stream& in, const Stream& out) {
  Measured run;
  std::array<int, 2> err{};
  if (::pipe2(err.data(), O_CLOEXEC) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  Redirect(actions, 0, in, O_RDONLY);
  Redirect(actions, 1, out, O_WRONLY | O_CREAT | O_TRUNC);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);

  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(err[1]);
  if (spawned != 0) {
    ::close(err[0]);
    return run;
  }
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(err[0], buffer, sizeof buffer);
    if (n > 0) {
      run.err.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  ::close(err[0]);
  int wstatus = 0;
  rusage usage{};
  if (::wait4(pid, &wstatus, 0, &usage) != pid) return run;
  run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  run.peak_kb = usage.ru_maxrss;
  return run;
}

}  // namespace guishudi::test
