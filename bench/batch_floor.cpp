// The floor of the batch rows of scripts/bench: the batch's own output
// bytes, written by a process that does no lookup at all.
//   batch_floor <answers file> < numbers > output
// It first loads the answers file (made beforehand by the batch itself)
// into memory and tells run_measured it is ready (one byte on descriptor 3,
// when that is open), so that the clock starts there; then it reads its
// standard input to the end in the batch's pieces and writes the answers
// to its standard output in the batch's pieces. Whatever a batch takes
// beyond this is its lookups and its formatting.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr std::size_t kReadPiece = 256 * 1024;
constexpr std::size_t kWritePiece = 1024 * 1024;

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <answers file> < numbers > output\n", argv[0]);
    return 2;
  }
  const int answers = ::open(argv[1], O_RDONLY);
  struct stat info {};
  if (answers < 0 || ::fstat(answers, &info) != 0) {
    std::fprintf(stderr, "%s: cannot open %s\n", argv[0], argv[1]);
    return 1;
  }
  // Loaded whole and touched, so that no page of it is first faulted in
  // while the clock runs.
  std::vector<char> bytes(static_cast<std::size_t>(info.st_size));
  for (std::size_t at = 0; at < bytes.size();) {
    const ssize_t n = ::read(answers, bytes.data() + at, bytes.size() - at);
    if (n <= 0) return 1;
    at += static_cast<std::size_t>(n);
  }
  ::close(answers);
  if (::fcntl(3, F_GETFD) != -1) {
    (void)WriteAll(3, "r", 1);
    ::close(3);
  }

  std::vector<char> input(kReadPiece);
  for (;;) {
    const ssize_t n = ::read(0, input.data(), input.size());
    if (n < 0) return 1;
    if (n == 0) break;
  }
  for (std::size_t at = 0; at < bytes.size(); at += kWritePiece) {
    if (!WriteAll(1, bytes.data() + at, std::min(kWritePiece, bytes.size() - at))) return 1;
  }
  return 0;
}
