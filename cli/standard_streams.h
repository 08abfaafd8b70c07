// The standard streams at the system's edge: made sure to be open before
// the program opens anything, and read and written as bytes, whatever kind
// of file stands behind them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace guishudi::cli {

// Puts the null device on each of descriptors 0 to 2 that is closed,
// opened the wrong way round (standard input for writing, the outputs for
// reading): the descriptor is taken, and using it still fails as using a
// closed one would, so that the command says it could not read or write.
// On Windows the three are also put in binary mode, so that no CR is added
// before LF or taken away.
void OccupyClosedStandardDescriptors();

// One read of up to size bytes from fd, waiting for input when there is
// none yet: the count read, 0 at the end of the input, or -1 with error
// set to the errno.
[[nodiscard]] std::ptrdiff_t ReadInput(int fd, char* data, std::size_t size, int& error);

// One read of up to size bytes of fd at offset, leaving fd's position
// where it was: the count read, 0 at the end, -1 on a failure.
[[nodiscard]] std::ptrdiff_t ReadInputAt(int fd, std::int64_t offset, char* data, std::size_t size);

// Where fd stands in the regular file it reads, and that file's size, for
// a caller that looks at the rest of its input ahead (ReadInputAt): nothing
// when fd is no regular file (a pipe, a terminal) or either is not told.
struct RegularInput {
  std::int64_t position = 0;
  std::int64_t size = 0;
};
[[nodiscard]] std::optional<RegularInput> RegularInputAt(int fd);

// Writes all of bytes to fd, waiting for room when there is none yet;
// false with error set to the errno when a write fails. UTF-8 text meant
// for a Windows console is given to it as text, so that Chinese shows
// whatever the console's code page; anywhere else the bytes go unchanged.
[[nodiscard]] bool WriteOutput(int fd, std::string_view bytes, int& error);

// True when fd is a terminal (on Windows: a console, not the null device).
[[nodiscard]] bool IsTerminal(int fd);

}  // namespace guishudi::cli
