// guishudi-cli: the query and the conversion of the window, from a terminal.
#include <exception>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands.h"
#include "cli/standard_streams.h"
#include "i18n/translate.h"

#ifdef _WIN32
#include <windows.h>

#include "cli/console_stream.h"
#endif

namespace {

int Run(const std::vector<std::string_view>& args) {
  guishudi::StartTranslations();
  // Nothing is meant to throw, but a process short of memory must still end
  // with a word and a status, not an abort.
  try {
    return guishudi::cli::Main(args, {std::cin, std::cout, std::cerr});
  } catch (const std::exception& error) {
    std::cerr << guishudi::cli::kProgram << error.what() << "\n";
  } catch (...) {
    std::cerr << guishudi::cli::kProgram << guishudi::Tr("an unknown error") << "\n";
  }
  return guishudi::cli::kExitNotice;
}

}  // namespace

#ifdef _WIN32
// The arguments as Windows holds them, in UTF-16, made UTF-8: the ANSI
// arguments of main() would lose every character outside the system's
// code page.
int wmain(int argc, wchar_t** argv) {
  guishudi::cli::OccupyClosedStandardDescriptors();
  std::ios::sync_with_stdio(false);
  std::vector<std::string> utf8;
  for (int i = 1; i < argc; ++i) {
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, nullptr, 0, nullptr, nullptr);
    std::string arg(size > 0 ? static_cast<std::size_t>(size) : 1, '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, arg.data(), size, nullptr, nullptr);
    arg.pop_back();  // the terminating zero
    utf8.push_back(std::move(arg));
  }
  // On a console, text goes to it as text; into a pipe or a file, the
  // bytes go unchanged.
  guishudi::cli::OutputStreamBuffer console_out(1);
  guishudi::cli::OutputStreamBuffer console_err(2);
  std::streambuf* const out = std::cout.rdbuf();
  std::streambuf* const err = std::cerr.rdbuf();
  if (guishudi::cli::IsTerminal(1)) std::cout.rdbuf(&console_out);
  if (guishudi::cli::IsTerminal(2)) std::cerr.rdbuf(&console_err);
  const int status = Run(std::vector<std::string_view>(utf8.begin(), utf8.end()));
  std::cout.flush();
  std::cerr.flush();
  // The streams outlive this function; the console buffers do not.
  std::cout.rdbuf(out);
  std::cerr.rdbuf(err);
  return status;
}
#else
int main(int argc, char** argv) {
  guishudi::cli::OccupyClosedStandardDescriptors();
  std::ios::sync_with_stdio(false);
  return Run(std::vector<std::string_view>(argv + 1, argv + argc));
}
#endif
