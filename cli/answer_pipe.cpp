#include "cli/answer_pipe.h"

#include <cerrno>
#include <exception>
#include <optional>
#include <system_error>

namespace guishudi::cli {

AnswerPipe::AnswerPipe(AnswerWriter& writer, OutputBuffer& output)
    : writer_(writer), output_(output) {
  filling_.reserve(kBlockLines);
  try {
    thread_ = std::thread(&AnswerPipe::Run, this);
  } catch (const std::system_error&) {
    // No second thread: Hand writes each block itself.
  }
}

AnswerPipe::~AnswerPipe() {
  if (!thread_.joinable()) return;
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

namespace {

// What a line holds, roughly: its texts, and what its answer holds.
std::size_t HeldBytes(const AskedLine& line) {
  std::size_t bytes =
      sizeof(AskedLine) + line.input.capacity() + line.asked.capacity() + line.error.capacity();
  const QueryAnswer& answer = line.answer;
  if (answer.regions_owner) {
    bytes += answer.regions->text.capacity() +
             answer.regions->records.capacity() * sizeof(format::RegionRecord);
  }
  if (answer.place_owner) bytes += sizeof(MobilePlace) + answer.place->lines.capacity();
  return bytes;
}

}  // namespace

AskedLine& AnswerPipe::Next() {
  if (!filling_.empty()) filling_bytes_ += HeldBytes(filling_.back());
  if (filling_.size() == kBlockLines || filling_bytes_ >= kMaxBlockBytes) Hand();
  return filling_.emplace_back();
}

void AnswerPipe::Write(const Block& block) {
  if (failed()) return;
  // Memory short in the middle of an answer ends the writing, as a full
  // disk does, rather than the process.
  try {
    std::string& out = output_.text();
    for (const AskedLine& line : block) {
      const auto input =
          line.has_input ? std::optional<std::string_view>(line.input) : std::nullopt;
      if (line.error.empty()) {
        writer_.Answer(out, input, line.answer);
      } else {
        writer_.Error(out, input, line.error);
      }
      output_.WriteIfLarge();
    }
  } catch (const std::exception&) {
    output_.Fail(ENOMEM);
  }
  if (output_.error() != 0) failed_ = true;
}

void AnswerPipe::Hand() {
  filling_bytes_ = 0;
  if (filling_.empty()) return;
  if (!thread_.joinable()) {
    Write(filling_);
    filling_.clear();
    return;
  }
  Block next;
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return waiting_.size() < kMaxWaitingBlocks; });
    waiting_.push_back(std::move(filling_));
    if (!spare_.empty()) {
      next = std::move(spare_.back());
      spare_.pop_back();
    }
  }
  changed_.notify_all();
  filling_ = std::move(next);
  filling_.reserve(kBlockLines);
}

bool AnswerPipe::Drain() {
  Hand();
  if (thread_.joinable()) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return waiting_.empty() && !writing_; });
  } else if (!output_.Flush()) {
    failed_ = true;
  }
  return !failed();
}

void AnswerPipe::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return !waiting_.empty() || stopping_; });
    if (waiting_.empty()) return;
    Block block = std::move(waiting_.front());
    waiting_.pop_front();
    writing_ = true;
    lock.unlock();
    changed_.notify_all();  // room for another block

    Write(block);
    block.clear();
    // Written out whenever nothing more waits: a program that feeds one
    // line at a time gets each answer at once, while a file of many lines
    // is written in large pieces.
    lock.lock();
    const bool caught_up = waiting_.empty();
    lock.unlock();
    if (caught_up && !output_.Flush()) failed_ = true;
    lock.lock();
    spare_.push_back(std::move(block));
    writing_ = false;
    changed_.notify_all();
  }
}

}  // namespace guishudi::cli
