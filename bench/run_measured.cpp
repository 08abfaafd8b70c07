// Runs a whole process several times and tells how long it took and how much
// memory it held at its peak:
//   run_measured <runs> <input file> <output file> -- <program> [<arg>...]
// Each run reads <input file> on standard input and writes standard output
// to <output file> (the last run's is kept). Prints one line:
//   median_ms=<m> min_ms=<m> peak_kb=<largest resident size> status=<last exit status>
// The times are wall-clock, from start to exit; the peak is the kernel's
// (wait4's ru_maxrss), so nothing is installed to measure it.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

extern char** environ;

int main(int argc, char** argv) {
  if (argc < 6 || std::string_view(argv[4]) != "--") {
    std::fprintf(stderr, "usage: %s <runs> <input file> <output file> -- <program> [<arg>...]\n",
                 argv[0]);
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
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, argv[5], &actions, nullptr, argv + 5, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
      std::fprintf(stderr, "%s: cannot start %s\n", argv[0], argv[5]);
      return 1;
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
