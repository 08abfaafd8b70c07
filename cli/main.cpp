// guishudi-cli: the query and the conversion of the window, from a terminal.
#include <exception>
#include <iostream>
#include <string_view>
#include <vector>

#include "cli/commands.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  // Nothing is meant to throw, but a process short of memory must still end
  // with a word and a status, not an abort.
  try {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    return guishudi::cli::Main(args, {std::cin, std::cout, std::cerr});
  } catch (const std::exception& error) {
    std::cerr << "guishudi-cli: " << error.what() << "\n";
  } catch (...) {
    std::cerr << "guishudi-cli: an unknown error\n";
  }
  return guishudi::cli::kExitNotice;
}
