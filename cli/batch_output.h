// The batch's output: answers gathered in memory and written to a
// descriptor in large pieces, with the first failure kept, errno and all,
// so that a full disk or a closed reader ends the batch with a reason.
//
// The writing is done by a thread of its own, so that the kernel's copy of
// one piece into the file runs beside the making of the next: on a machine
// with two cores, the batch's time is the larger of the two, not their sum.
// Without a thread (none could be started) the pieces are written in turn.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>

namespace guishudi::cli {

class OutputBuffer {
 public:
  explicit OutputBuffer(int fd);
  ~OutputBuffer();
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;

  // Where answers are appended.
  [[nodiscard]] std::string& text() { return text_; }

  // Hands what is gathered to the writer once it reaches a large piece.
  void WriteIfLarge() {
    if (text_.size() >= kPieceBytes) Hand();
  }

  // Writes everything gathered and waits until it is written; false once
  // any write has failed.
  bool Flush();

  // The errno of the write that failed, 0 when none did.
  [[nodiscard]] int error() const { return error_.load(std::memory_order_relaxed); }

 private:
  static constexpr std::size_t kPieceBytes = std::size_t{1} << 20;

  // Gives text_ to the writer, once it has finished the piece before.
  void Hand();
  void WriteAll(const std::string& piece);
  void Run();

  int fd_;
  std::string text_;
  std::atomic<int> error_{0};

  std::mutex mutex_;
  std::condition_variable changed_;
  std::string handed_;  // the piece the writer writes
  bool busy_ = false;   // handed_ is still to be written
  bool stopping_ = false;
  std::thread writer_;
};

}  // namespace guishudi::cli
