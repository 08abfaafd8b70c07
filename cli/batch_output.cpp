#include "cli/batch_output.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace guishudi::cli {

OutputBuffer::OutputBuffer(int fd) : fd_(fd) {
  text_.reserve(kPieceBytes + kPieceBytes / 4);
  handed_.reserve(text_.capacity());
  try {
    writer_ = std::thread(&OutputBuffer::Run, this);
  } catch (const std::system_error&) {
    // No thread: Hand writes each piece itself.
  }
}

OutputBuffer::~OutputBuffer() {
  if (!writer_.joinable()) return;
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  writer_.join();
}

void OutputBuffer::WriteAll(const std::string& piece) {
  std::size_t done = 0;
  while (error() == 0 && done < piece.size()) {
    const ssize_t n = ::write(fd_, piece.data() + done, piece.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n == 0) {
      error_ = EIO;  // a write of some bytes that wrote none: no way forward
      break;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      // Output left non-blocking by whoever handed it over: wait for room.
      pollfd ready{fd_, POLLOUT, 0};
      if (::poll(&ready, 1, -1) >= 0 || errno == EINTR) continue;
    }
    error_ = errno;
  }
}

void OutputBuffer::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return busy_ || stopping_; });
    if (!busy_) return;
    lock.unlock();
    WriteAll(handed_);
    handed_.clear();
    lock.lock();
    busy_ = false;
    changed_.notify_all();
  }
}

void OutputBuffer::Hand() {
  if (text_.empty()) return;
  if (!writer_.joinable()) {
    WriteAll(text_);
    text_.clear();
    return;
  }
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !busy_; });
    text_.swap(handed_);
    busy_ = true;
  }
  changed_.notify_all();
  // After a failure nothing more is written, so nothing more is kept.
  text_.clear();
}

bool OutputBuffer::Flush() {
  Hand();
  if (writer_.joinable()) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !busy_; });
  }
  return error() == 0;
}

}  // namespace guishudi::cli
