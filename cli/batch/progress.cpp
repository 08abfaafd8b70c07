#include "cli/batch/progress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/io.h"
#include "cli/standard_streams.h"
#include "i18n/translate.h"

namespace guishudi::cli {
namespace {

// True when fd, from offset on, holds more than `lines` lines.
bool HasMoreLinesThan(int fd, std::int64_t offset, std::uint64_t lines) {
  std::vector<char> buffer(1 << 16);
  std::uint64_t line_ends = 0;
  char last = '\n';
  for (;;) {
    const std::ptrdiff_t n = ReadInputAt(fd, offset, buffer.data(), buffer.size());
    if (n < 0) return false;
    if (n == 0) break;
    for (const char* p = buffer.data();
         (p = static_cast<const char*>(std::memchr(p, '\n', buffer.data() + n - p))) != nullptr;
         ++p) {
      if (++line_ends > lines) return true;
    }
    last = buffer[static_cast<std::size_t>(n) - 1];
    offset += n;
  }
  // A last line without its line end counts too.
  return line_ends + (last != '\n' ? 1 : 0) > lines;
}

}  // namespace

bool InputHasMoreLinesThan(int fd, std::uint64_t lines) {
  const std::optional<RegularInput> input = RegularInputAt(fd);
  return input && HasMoreLinesThan(fd, input->position, lines);
}

std::unique_ptr<BatchProgress> BatchProgress::ForInput(int input_fd, int err_fd, Clock clock) {
  if (!IsTerminal(err_fd) || !InputHasMoreLinesThan(input_fd, kMinLines)) return nullptr;
  const std::optional<RegularInput> input = RegularInputAt(input_fd);
  if (!input) return nullptr;
  return std::make_unique<BatchProgress>(
      err_fd, static_cast<std::uint64_t>(input->size - input->position), std::move(clock));
}

BatchProgress::BatchProgress(int err_fd, std::uint64_t input_bytes, Clock clock)
    : err_fd_(err_fd),
      input_bytes_(input_bytes),
      clock_(std::move(clock)),
      start_(clock_()),
      drawn_(start_) {}

void BatchProgress::Draw(std::uint64_t lines_done, std::uint64_t bytes_done) {
  const auto now = clock_();
  if (now - drawn_ < kRedrawEvery) return;
  drawn_ = now;
  const double seconds = std::chrono::duration<double>(now - start_).count();
  if (seconds <= 0 || bytes_done == 0) return;
  const double rate = static_cast<double>(lines_done) / seconds;
  const double left = static_cast<double>(input_bytes_ - std::min(bytes_done, input_bytes_)) /
                      (static_cast<double>(bytes_done) / seconds);
  const double total = static_cast<double>(lines_done) * static_cast<double>(input_bytes_) /
                       static_cast<double>(bytes_done);
  const auto whole = [](double value) { return std::to_string(std::llround(value)); };
  const std::string line =
      "\r\x1b[K" + std::string(kProgram) +
      Fill(Tr("{1} of about {2} lines answered, {3} a second, {4} s left"),
           {std::to_string(lines_done), whole(total), whole(rate), whole(left)});
  // A progress line that cannot be drawn is no reason to stop the batch.
  int ignored = 0;
  (void)WriteOutput(err_fd_, line, ignored);
  shown_ = true;
}

void BatchProgress::Finish() {
  if (!shown_) return;
  constexpr char kClear[] = "\r\x1b[K";
  int ignored = 0;
  (void)WriteOutput(err_fd_, std::string_view(kClear, sizeof kClear - 1), ignored);
}

}  // namespace guishudi::cli
