// The batch in two steps on two threads: one reads the lines and asks them,
// the other writes their answers, a block of lines at a time and in their
// order. On a machine with two cores the batch then takes about as long as
// the longer step, not as both together. Without a second thread (none
// could be started) the answers are written in turn by the asking one.
// How a line is packed for the way across is PipeBlock's (pipe_block.h).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "cli/batch/budget.h"
#include "cli/batch/formats.h"
#include "cli/batch/output.h"
#include "cli/batch/pipe_block.h"
#include "core/machine/cache_line.h"
#include "core/query/query.h"
#include "core/query/query_session.h"

namespace guishudi::cli {

class AnswerPipe {
 public:
  // REQUIRES: writer and output outlive the pipe, and are used by nothing
  // else while it lives.
  AnswerPipe(AnswerWriter& writer, OutputBuffer& output);
  ~AnswerPipe();
  AnswerPipe(const AnswerPipe&) = delete;
  AnswerPipe& operator=(const AnswerPipe&) = delete;

  // The next line's answer. input is the line in UTF-8, nothing when it has
  // no such form. The pipe keeps what the answer holds and a copy of what
  // it points to in the caller's texts.
  void Add(std::optional<std::string_view> input, const QueryAnswer& answer);
  // The answer to a line that is a number alone, its own input
  // (AnswerWriter::AnswerNumber): the mobile result of these kept parts.
  void AddNumber(std::string_view number, const KeptMobile& kept);
  // No line: a place the session has just kept, whose rendering the
  // writer makes now (AnswerWriter::Prepare), before any answer needs it.
  void AddPlace(const KeptMobile& kept);
  // The same for a line that could not be asked, and why.
  void AddError(std::optional<std::string_view> input, std::string_view why);

  // Writes every line given so far and waits until their answers are
  // written out; false once writing has failed (output.error() says why).
  bool Drain();

  // True once writing has failed: nothing more is written.
  [[nodiscard]] bool failed() const { return failed_.load(std::memory_order_relaxed); }

 private:
  // Lines handed over at a time: enough that handing costs little, few
  // enough that the lines waiting stay small. A block is handed over
  // sooner when it holds more than kMaxBlockBytes (long lines, or answers
  // the session did not keep).
  static constexpr std::size_t kBlockLines = BatchBudget::kPipeBlockLines;
  static constexpr std::size_t kMaxBlockBytes = BatchBudget::kPipeBlockBytes;
  // Blocks waiting for the writing thread at most; the asking one waits
  // beyond that, so a slow output cannot make the batch hold its input.
  static constexpr std::size_t kMaxWaitingBlocks = BatchBudget::kPipeWaitingBlocks;

  // Hands the block on when it is full, before a line is added.
  void MakeRoom();
  void Hand();
  void Write(const PipeBlock& block);
  // The block's line at, into out; false when it wrote nothing (a place
  // prepared).
  bool WriteLine(const PipeBlock& block, std::size_t at, std::string& out);
  void Run();

  // What each thread writes at every line stands on cache lines of its
  // own: a line one thread writes while the other reads beside it goes to
  // and fro between the cores (the asking thread's look at failed_ waited
  // for the line the writing thread had just written answer_ on, and the
  // writing thread's look at writer_ for the one the asking thread had
  // just grown filling_ on).
  AnswerWriter& writer_;
  OutputBuffer& output_;
  alignas(kCacheLineBytes) PipeBlock filling_;   // the asking thread's
  alignas(kCacheLineBytes) QueryAnswer answer_;  // the writing thread's: the line being written
  alignas(kCacheLineBytes) std::atomic<bool> failed_{false};

  alignas(kCacheLineBytes) std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<PipeBlock> waiting_;
  std::vector<PipeBlock> spare_;  // written blocks, kept for their room
  bool writing_ = false;          // the writing thread has a block in hand
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace guishudi::cli
