// guishudi-cli: the query and the conversion of the window, from a terminal.
#include <iostream>
#include <string_view>
#include <vector>

#include "cli/commands.h"
#include "cli/standard_streams.h"

int main(int argc, char** argv) {
  guishudi::cli::OccupyClosedStandardDescriptors();
  std::ios::sync_with_stdio(false);
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  return guishudi::cli::Main(args, {std::cin, std::cout, std::cerr});
}
