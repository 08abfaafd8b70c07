#include "cli/batch/answer_pipe.h"

#include <cerrno>
#include <exception>
#include <system_error>

#include "cli/batch/kept_renderings.h"
#include "cli/batch/look_ahead.h"

namespace guishudi::cli {

AnswerPipe::AnswerPipe(AnswerWriter& writer, OutputBuffer& output)
    : writer_(writer), output_(output) {
  writer_.WriteThrough(&output_);
  filling_.Reserve();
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

void AnswerPipe::MakeRoom() {
  if (filling_.size() == kBlockLines || filling_.bytes() >= kMaxBlockBytes) Hand();
}

void AnswerPipe::Add(std::optional<std::string_view> input, const QueryAnswer& answer) {
  MakeRoom();
  filling_.Add(input, answer);
  // An answer that large is written before the next line is asked: then
  // one such answer at most is held at a time, whatever the database.
  if (filling_.held_bytes() >= kMaxBlockBytes) Drain();
}

void AnswerPipe::AddNumber(std::string_view number, const KeptMobile& kept) {
  MakeRoom();
  filling_.AddNumber(number, kept);
}

void AnswerPipe::AddPlace(const KeptMobile& kept) {
  MakeRoom();
  filling_.AddPlace(kept);
}

void AnswerPipe::AddError(std::optional<std::string_view> input, std::string_view why) {
  MakeRoom();
  filling_.AddError(input, why);
}

bool AnswerPipe::WriteLine(const PipeBlock& block, std::size_t at, std::string& out) {
  switch (block.kind(at)) {
    case PipeBlock::LineKind::kPlace:
      block.Unpack(at, answer_);
      writer_.Prepare(answer_);
      return false;
    case PipeBlock::LineKind::kNumber:
      block.Unpack(at, answer_);
      writer_.AnswerNumber(out, answer_);
      return true;
    case PipeBlock::LineKind::kAnswer:
      block.Unpack(at, answer_);
      writer_.Answer(out, block.Input(at), answer_);
      return true;
    case PipeBlock::LineKind::kError:
      writer_.Error(out, block.Input(at), block.Why(at));
      return true;
  }
  return false;
}

void AnswerPipe::Write(const PipeBlock& block) {
  if (failed()) return;
  // Memory short in the middle of an answer ends the writing, as a full
  // disk does, rather than the process.
  try {
    std::string& out = output_.text();
    // The kept renderings of the places some lines ahead are asked for now,
    // so that each answer finds them come: most lines are numbers of
    // places met at random.
    const KeptRenderings* const kept = writer_.kept_places();
    constexpr std::size_t kSlotAhead = LookAhead::kRenderingSlotLines;
    constexpr std::size_t kBytesAhead = LookAhead::kRenderingByteLines;
    const std::size_t count = block.size();
    for (std::size_t at = 0; at < count; ++at) {
      if (kept != nullptr) {
        if (at + kSlotAhead < count) kept->PrefetchSlot(block.place_key(at + kSlotAhead));
        if (at + kBytesAhead < count) kept->PrefetchBytes(block.place_key(at + kBytesAhead));
      }
      if (WriteLine(block, at, out)) output_.WriteIfLarge();
    }
  } catch (const std::exception&) {
    output_.Fail(ENOMEM);
  }
  // What the block's last answer held goes with the block.
  answer_.place = {};
  answer_.regions = {};
  if (output_.error() != 0) failed_ = true;
}

void AnswerPipe::Hand() {
  if (filling_.empty()) return;
  if (!thread_.joinable()) {
    Write(filling_);
    filling_.clear();
    return;
  }
  PipeBlock next;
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
  filling_.Reserve();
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
    PipeBlock block = std::move(waiting_.front());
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
