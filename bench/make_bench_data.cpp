// Writes the benchmarks' full-size data into a directory for the whole-
// process runs of scripts/bench:
//   make_bench_data <directory> <count>
// both GBK sources, the address.dat the program's converter makes of them,
// and numbers.txt with <count> mobile numbers over every block, one a line.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "bench/bench_data.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <directory> <count>\n", argv[0]);
    return 2;
  }
  std::string dir = argv[1];
  if (!dir.ends_with('/')) dir += '/';
  if (!guishudi::bench::MakeDatabase(dir)) {
    std::fprintf(stderr, "%s: the conversion in %s failed\n", argv[0], dir.c_str());
    return 1;
  }
  std::ofstream numbers(dir + "numbers.txt", std::ios::binary | std::ios::trunc);
  for (const std::string& number : guishudi::bench::EveryBlockMobileNumbers(std::atoi(argv[2]))) {
    numbers << number << '\n';
  }
  return numbers ? 0 : 1;
}
