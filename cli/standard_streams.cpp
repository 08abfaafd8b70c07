#include "cli/standard_streams.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace guishudi::cli {

void OccupyClosedStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is fd itself, as the ones below are open.
    const int opened = ::open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
    if (opened >= 0 && opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
}

std::ptrdiff_t ReadInput(int fd, char* data, std::size_t size, int& error) {
  for (;;) {
    const ssize_t n = ::read(fd, data, size);
    if (n >= 0) return n;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      // Input left non-blocking by whoever handed it over: wait for it.
      pollfd ready{fd, POLLIN, 0};
      if (::poll(&ready, 1, -1) >= 0 || errno == EINTR) continue;
    }
    error = errno;
    return -1;
  }
}

std::ptrdiff_t ReadInputAt(int fd, std::int64_t offset, char* data, std::size_t size) {
  return ::pread(fd, data, size, static_cast<off_t>(offset));
}

std::optional<RegularInput> RegularInputAt(int fd) {
  struct stat input {};
  if (::fstat(fd, &input) != 0 || !S_ISREG(input.st_mode)) return std::nullopt;
  const off_t position = ::lseek(fd, 0, SEEK_CUR);
  if (position < 0) return std::nullopt;
  return RegularInput{position, input.st_size};
}

bool WriteOutput(int fd, std::string_view bytes, int& error) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n == 0) {
      error = EIO;  // a write of some bytes that wrote none: no way forward
      return false;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      // Output left non-blocking by whoever handed it over: wait for room.
      pollfd ready{fd, POLLOUT, 0};
      if (::poll(&ready, 1, -1) >= 0 || errno == EINTR) continue;
    }
    error = errno;
    return false;
  }
  return true;
}

bool IsTerminal(int fd) { return ::isatty(fd) == 1; }

}  // namespace guishudi::cli
