#include "cli/shell_word.h"

namespace guishudi::cli {

std::string ShellWord(std::string_view path) {
  const bool plain = path.find_first_not_of(
                         "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                         "0123456789/._-+:\\") == std::string_view::npos;
  if (plain && !path.empty()) return std::string(path);
#ifdef _WIN32
  return "\"" + std::string(path) + "\"";
#else
  std::string quoted = "'";
  for (const char c : path) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
#endif
}

}  // namespace guishudi::cli
