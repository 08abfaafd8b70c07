// The floor of the batch rows of scripts/bench: the batch's own output
// bytes, written by a process that does no lookup at all.
//   batch_floor <answers file> < numbers > output
// It reads its standard input to the end in the batch's pieces, then
// copies the answers file (made beforehand by the batch itself) to its
// standard output in the batch's pieces. Whatever a batch takes beyond
// this is its lookups and its formatting.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr std::size_t kReadPiece = 256 * 1024;
constexpr std::size_t kWritePiece = 1024 * 1024;

bool WriteAll(const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(1, data, size);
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
  if (answers < 0) {
    std::fprintf(stderr, "%s: cannot open %s\n", argv[0], argv[1]);
    return 1;
  }
  std::vector<char> input(kReadPiece);
  for (;;) {
    const ssize_t n = ::read(0, input.data(), input.size());
    if (n < 0) return 1;
    if (n == 0) break;
  }
  // Read into memory as the batch makes them there, then written.
  std::vector<char> piece(kWritePiece);
  for (;;) {
    const ssize_t n = ::read(answers, piece.data(), piece.size());
    if (n < 0) return 1;
    if (n == 0) break;
    if (!WriteAll(piece.data(), static_cast<std::size_t>(n))) return 1;
  }
  return 0;
}
