#include "tests/support/run_program.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>

extern char** environ;

namespace guishudi::test {
namespace {

std::vector<char*> Argv(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  return argv;
}

}  // namespace

// Polls all three pipes, so neither side can stall on a full pipe.
Exit RunProgram(const std::string& program, const std::vector<std::string>& args,
                std::string_view input) {
  std::array<int, 2> in{}, out{}, err{};
  if (::pipe2(in.data(), O_CLOEXEC) != 0 || ::pipe2(out.data(), O_CLOEXEC) != 0 ||
      ::pipe2(err.data(), O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe failed";
    return {};
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);

  // A program that exits before it reads its input closes the pipe under a
  // write of this test: that write fails with EPIPE instead of killing the
  // test. The program itself starts with the signal's default action.
  ::signal(SIGPIPE, SIG_IGN);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t default_signals;
  sigemptyset(&default_signals);
  sigaddset(&default_signals, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &default_signals);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

  std::vector<char*> argv = Argv(program, args);
  pid_t pid = 0;
  const int spawned =
      ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << program;
    ::close(in[1]);
    ::close(out[0]);
    ::close(err[0]);
    return {};
  }

  Exit run;
  std::size_t written = 0;
  int to_child = in[1];
  if (input.empty()) {
    ::close(to_child);
    to_child = -1;
  }
  std::array<int, 2> from_child{out[0], err[0]};
  std::array<std::string*, 2> sinks{&run.out, &run.err};
  while (to_child >= 0 || from_child[0] >= 0 || from_child[1] >= 0) {
    std::array<pollfd, 3> fds{pollfd{to_child, POLLOUT, 0}, pollfd{from_child[0], POLLIN, 0},
                              pollfd{from_child[1], POLLIN, 0}};
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (to_child >= 0 && fds[0].revents != 0) {
      const ssize_t n = ::write(to_child, input.data() + written, input.size() - written);
      if (n > 0) written += static_cast<std::size_t>(n);
      if (n < 0 || written == input.size()) {
        ::close(to_child);
        to_child = -1;
      }
    }
    for (std::size_t i = 0; i < 2; ++i) {
      if (from_child[i] < 0 || fds[i + 1].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = ::read(from_child[i], buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else {
        ::close(from_child[i]);
        from_child[i] = -1;
      }
    }
  }
  int wstatus = 0;
  ::waitpid(pid, &wstatus, 0);
  run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  return run;
}

Exit RunMeasured(const std::string& program, const std::vector<std::string>& args) {
  // Files, not pipes: nothing to read while it runs, and nothing it writes
  // can fill up and stop it.
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  if (out == nullptr || err == nullptr) {
    ADD_FAILURE() << "tmpfile failed";
    return {};
  }
  std::vector<char*> argv = Argv(program, args);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int in = ::open("/dev/null", O_RDONLY);
    if (in < 0 || ::dup2(in, 0) < 0 || ::dup2(::fileno(out), 1) < 0 ||
        ::dup2(::fileno(err), 2) < 0) {
      ::_exit(127);
    }
    ::execve(program.c_str(), argv.data(), environ);
    ::_exit(127);
  }
  Exit run;
  if (pid < 0) {
    ADD_FAILURE() << "cannot start " << program;
  } else {
    int wstatus = 0;
    rusage usage{};
    ::wait4(pid, &wstatus, 0, &usage);
    run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    run.peak_kb = usage.ru_maxrss;
  }
  for (const auto& [file, sink] : {std::pair{out, &run.out}, {err, &run.err}}) {
    std::rewind(file);
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
      sink->append(buffer, n);
    }
    std::fclose(file);
  }
  return run;
}

Started StartProgram(const std::string& program, const std::vector<std::string>& args) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (const int fd : {0, 1, 2}) {
    posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
  }
  // A program that exits before it reads its input closes the pipe under a
  // write of this test: that write fails with EPIPE instead of killing the
  // test. The program itself starts with the signal's default action.
  ::signal(SIGPIPE, SIG_IGN);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t default_signals;
  sigemptyset(&default_signals);
  sigaddset(&default_signals, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &default_signals);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

  std::vector<char*> argv = Argv(program, args);
  pid_t pid = 0;
  const int spawned =
      ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  return spawned == 0 ? Started{pid} : Started{};
}

int WaitProgram(Started started) {
  const auto pid = static_cast<pid_t>(started.process);
  int wstatus = 0;
  while (::waitpid(pid, &wstatus, 0) != pid) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
}

void KillProgram(Started started) { ::kill(static_cast<pid_t>(started.process), SIGKILL); }

Conversation::Conversation(const std::string& program, const std::vector<std::string>& args) {
  std::array<int, 2> in{}, out{};
  if (::pipe2(in.data(), O_CLOEXEC) != 0) return;
  if (::pipe2(out.data(), O_CLOEXEC) != 0) {
    ::close(in[0]);
    ::close(in[1]);
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  ::signal(SIGPIPE, SIG_IGN);  // as in RunProgram
  std::vector<char*> argv = Argv(program, args);
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(out[1]);
  to_program_ = in[1];
  from_program_ = out[0];
  if (spawned == 0) started_ = {pid};
}

Conversation::~Conversation() {
  if (started_.ok()) Finish();
  for (const std::intptr_t fd : {to_program_, from_program_}) {
    if (fd >= 0) ::close(static_cast<int>(fd));
  }
}

bool Conversation::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(static_cast<int>(to_program_), bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::string Conversation::Receive(int timeout_ms) {
  pollfd ready{static_cast<int>(from_program_), POLLIN, 0};
  if (::poll(&ready, 1, timeout_ms) != 1) return {};
  char buffer[4096];
  const ssize_t n = ::read(static_cast<int>(from_program_), buffer, sizeof buffer);
  return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

int Conversation::Finish() {
  if (to_program_ >= 0) {
    ::close(static_cast<int>(to_program_));
    to_program_ = -1;
  }
  char rest[4096];
  while (from_program_ >= 0 && ::read(static_cast<int>(from_program_), rest, sizeof rest) > 0) {
  }
  const int status = started_.ok() ? WaitProgram(started_) : -1;
  started_ = {};
  return status;
}

}  // namespace guishudi::test
