// Writes the benchmarks' full-size data into a directory for the whole-
// process runs of scripts/bench:
//   make_bench_data <directory> <count>
// both GBK sources, the address.dat the program's converter makes of them,
// and numbers.txt with <count> mobile numbers over every block, one a line.
#include <cstdio>
#include <optional>
#include <string>

#include "bench/bench_data.h"

int main(int argc, char** argv) {
  using namespace guishudi::bench;
  const auto arguments = ReadMakerArguments(argc, argv, MakerTarget::kDirectory);
  if (!arguments) return 2;
  const std::string& dir = arguments->target;
  if (!MakeDatabase(dir)) {
    std::fprintf(stderr, "%s: the conversion in %s failed\n", argv[0], dir.c_str());
    return 1;
  }
  std::string numbers;
  for (const std::string& number : EveryBlockMobileNumbers(arguments->count)) {
    numbers += number;
    numbers += '\n';
  }
  return WriteFile(dir + "numbers.txt", numbers) ? 0 : 1;
}
