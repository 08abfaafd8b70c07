// Runs a whole process several times and tells how long it took and how much
// memory it held at its peak:
//   run_measured [--from-ready] <runs> <input file> <output file> -- <program> [<arg>...]
// Each run reads <input file> on standard input and writes standard output
// to <output file> (the last run's is kept). Prints one line:
//   median_ms=<m> min_ms=<m> peak_kb=<largest resident size> status=<last exit status>
// The times are wall-clock, from start to exit; the peak is the kernel's
// (wait4's ru_maxrss), so nothing is installed to measure it. With
// --from-ready the clock starts when the program writes a byte to its
// descriptor 3 (or closes it), for a program that loads what it needs
// before the part measured.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

extern char** environ;

int main(int argc, char** argv) {
  const bool from_ready = argc > 1 && std::string_view(argv[1]) == "--from-ready";
  if (from_ready) {
    --argc;
    ++argv;
  }
  if (argc < 6 || std::string_view(argv[4]) != "--") {
    std::fprintf(stderr,
                 "usage: run_measured [--from-ready] <runs> <input file> <output file> -- "
                 "<program> [<arg>...]\n");
    return 2;
  }
  const int runs = std::max(1, std::atoi(argv[1]));
  std::vector<double> times;
  long peak_kb = 0;
  int status = -1;
  for (int run = 0; run < runs; ++run) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, argv[2], O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, argv[3], O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The ready pipe's ends lie above 3, so that the child's 3 is a copy
    // made for it (and left open across exec) whatever the descriptors free.
    int ready[2] = {-1, -1};
    if (from_ready) {
      int made[2];
      if (::pipe(made) != 0) return 1;
      ready[0] = ::fcntl(made[0], F_DUPFD_CLOEXEC, 10);
      ready[1] = ::fcntl(made[1], F_DUPFD_CLOEXEC, 10);
      ::close(made[0]);
      ::close(made[1]);
      posix_spawn_file_actions_adddup2(&actions, ready[1], 3);
    }
    auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, argv[5], &actions, nullptr, argv + 5, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
      std::fprintf(stderr, "run_measured: cannot start %s\n", argv[5]);
      return 1;
    }
    if (from_ready) {
      ::close(ready[1]);
      char byte = 0;
      while (::read(ready[0], &byte, 1) < 0 && errno == EINTR) {
      }
      start = std::chrono::steady_clock::now();
      ::close(ready[0]);
    }
    int wstatus = 0;
    rusage usage{};
    if (::wait4(pid, &wstatus, 0, &usage) != pid) return 1;
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    times.push_back(took.count());
    peak_kb = std::max(peak_kb, usage.ru_maxrss);
    status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  }
  std::sort(times.begin(), times.end());
  std::printf("median_ms=%.1f min_ms=%.1f peak_kb=%ld status=%d\n", times[times.size() / 2],
              times.front(), peak_kb, status);
  return 0;
}
