// A progress line on standard error for a long batch: lines done, the rate
// and the time left, for someone watching a terminal.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace guishudi::cli {

// True when fd is a regular file that holds more than `lines` lines from
// where it stands now. Reads no further than the line after them, so a
// huge file costs no more than a small one.
[[nodiscard]] bool InputHasMoreLinesThan(int fd, std::uint64_t lines);

class BatchProgress {
 public:
  // Lines an input must have for the progress to be shown.
  static constexpr std::uint64_t kMinLines = 100000;
  // The line is drawn again at most this often.
  static constexpr std::chrono::milliseconds kRedrawEvery{200};

  // Where the progress reads the time: the steady clock, or a test's own.
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  // A progress line for a batch reading input_fd, or nothing when none is
  // wanted: unless err_fd is a terminal and input_fd a regular file with
  // more than kMinLines lines from where it stands now.
  [[nodiscard]] static std::unique_ptr<BatchProgress> ForInput(
      int input_fd, int err_fd, Clock clock = &std::chrono::steady_clock::now);

  // After each line: redraws the line a few times a second (every 1024
  // lines it looks at the clock).
  void Update(std::uint64_t lines_done, std::uint64_t bytes_done) {
    if ((lines_done & 1023) == 0) Draw(lines_done, bytes_done);
  }

  // Clears the line, so that what follows on the terminal starts clean.
  void Finish();

  // Draws on err_fd for an input of input_bytes, timed from now on by clock.
  BatchProgress(int err_fd, std::uint64_t input_bytes,
                Clock clock = &std::chrono::steady_clock::now);

 private:
  void Draw(std::uint64_t lines_done, std::uint64_t bytes_done);

  int err_fd_;
  std::uint64_t input_bytes_;
  Clock clock_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point drawn_;
  bool shown_ = false;
};

}  // namespace guishudi::cli
