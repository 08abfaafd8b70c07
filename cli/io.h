// What every command of guishudi-cli is handed and gives back: the standard
// streams and the exit status.
#pragma once

#include <iosfwd>
#include <string_view>

namespace guishudi::cli {

// What begins every line the program writes about itself on standard error.
inline constexpr std::string_view kProgram = "guishudi-cli: ";

// Exit statuses, also listed in the usage text.
enum ExitStatus : int {
  kExitAnswer = 0,       // a result on standard output (or a batch answered)
  kExitNotice = 1,       // a notice on standard error; a conversion that did not convert
  kExitUsage = 2,        // wrong usage, or a TEXT that cannot become GBK
  kExitNoDatabase = 3,   // no usable address.dat
  kExitUnshowable = 4,   // an answer that is not valid GBK, so has no UTF-8 form
  kExitCannotWrite = 5,  // standard output could not be written (a full disk, a closed reader)
  kExitCannotRead = 6,   // standard input could not be read (a directory, a closed descriptor)
};

// The standard streams, and beside them their descriptors, which the batch
// reads and writes itself: in bounded pieces, with every error seen.
struct Io {
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
  int in_fd = 0;
  int out_fd = 1;
  int err_fd = 2;
};

}  // namespace guishudi::cli
