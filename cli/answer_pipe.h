// The batch in two steps on two threads: one reads the lines and asks them,
// the other writes their answers, a block of lines at a time and in their
// order. On a machine with two cores the batch then takes about as long as
// the longer step, not as both together. Without a second thread (none
// could be started) the answers are written in turn by the asking one.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "cli/batch_formats.h"
#include "cli/batch_output.h"
#include "core/query.h"

namespace guishudi::cli {

// One line as it was asked: all its answer is written from.
struct AskedLine {
  bool has_input = false;
  std::string input;  // the line in UTF-8, when it has such a form
  std::string asked;  // what was asked, in GBK; answer.number points into it
  std::string error;  // why the line could not be asked; empty when it was
  QueryAnswer answer;
};

class AnswerPipe {
 public:
  // REQUIRES: writer and output outlive the pipe, and are used by nothing
  // else while it lives.
  AnswerPipe(AnswerWriter& writer, OutputBuffer& output);
  ~AnswerPipe();
  AnswerPipe(const AnswerPipe&) = delete;
  AnswerPipe& operator=(const AnswerPipe&) = delete;

  // A fresh line after the ones before, to be filled in place: it stays
  // where it is until it is written, so what points into it stays valid.
  AskedLine& Next();

  // Writes every line given so far and waits until their answers are
  // written out; false once writing has failed (output.error() says why).
  bool Drain();

  // True once writing has failed: nothing more is written.
  [[nodiscard]] bool failed() const { return failed_.load(std::memory_order_relaxed); }

 private:
  // Lines handed over at a time: enough that handing costs little, few
  // enough that the lines waiting stay small. A block is handed over
  // sooner when its lines hold more than kMaxBlockBytes (answers the
  // session did not keep are held by their lines).
  static constexpr std::size_t kBlockLines = 2048;
  static constexpr std::size_t kMaxBlockBytes = std::size_t{1} << 20;
  // Blocks waiting for the writing thread at most; the asking one waits
  // beyond that, so a slow output cannot make the batch hold its input.
  static constexpr std::size_t kMaxWaitingBlocks = 2;

  using Block = std::vector<AskedLine>;

  void Hand();
  void Write(const Block& block);
  void Run();

  AnswerWriter& writer_;
  OutputBuffer& output_;
  Block filling_;
  std::size_t filling_bytes_ = 0;
  std::atomic<bool> failed_{false};

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Block> waiting_;
  std::vector<Block> spare_;  // written blocks, kept for their room
  bool writing_ = false;      // the writing thread has a block in hand
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace guishudi::cli
