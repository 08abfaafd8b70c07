// The batch in two steps on two threads: one reads the lines and asks them,
// the other writes their answers, a block of lines at a time and in their
// order. On a machine with two cores the batch then takes about as long as
// the longer step, not as both together. Without a second thread (none
// could be started) the answers are written in turn by the asking one.
//
// What crosses from one thread to the other is kept small, a few dozen
// bytes a line, since every byte of it moves between the cores' caches.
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
#include "core/machine/cache_line.h"
#include "core/query/query.h"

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
  void AddNumber(std::string_view number, const QuerySession::KeptMobile& kept);
  // No line: a place the session has just kept, whose rendering the
  // writer makes now (AnswerWriter::Prepare), before any answer needs it.
  void AddPlace(const QuerySession::KeptMobile& kept);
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

  // A line as it crosses, in 32 bytes: its texts lie in the block's text.
  // What the session keeps costs the line a pointer; what it does not keep
  // the block holds beside it until it is written. A number alone, the
  // common line, needs nothing more; any other line has the rest of what
  // it needs in the block's `others`.
  struct Line {
    const MobilePlace* place = nullptr;  // kept by the session, when nothing is held
    const RegionSearch* regions = nullptr;
    std::uint32_t place_key = 0;
    std::uint32_t text_at = 0;     // the answer's number, or why the line was not asked
    std::uint32_t other = 0;       // 1 + its index in the block's others; 0 for a number alone
    std::uint8_t number_size = 0;  // of a number alone: the line is its number; 0: a place
  };
  struct Other {
    std::uint32_t input_at = 0;
    std::uint32_t input_size = 0;
    std::uint32_t text_size = 0;
    std::uint32_t notice = 0;  // 1 + its index in the block's notices; 0 for none
    std::uint32_t held = 0;    // 1 + its index in the block's held parts; 0 for none
    std::int32_t prefix = 0;
    QueryOutcome::Kind kind = QueryOutcome::Kind::kNothing;
    bool has_input = false;
    bool error = false;
  };

  // The parts of an answer no session keeps.
  struct HeldParts {
    SessionRef<MobilePlace> place;
    SessionRef<RegionSearch> regions;
  };

  // A line at most holds parts beside it.
  static_assert(sizeof(Line) + sizeof(Other) + sizeof(HeldParts) <= BatchBudget::kPipeLineBytes);

  struct Block {
    std::vector<Line> lines;
    std::vector<Other> others;
    std::string text;
    std::vector<Notice> notices;
    std::vector<HeldParts> held;
    std::size_t held_bytes = 0;  // what its lines hold, as allocated

    void clear();
  };

  Line& NewLine();
  // A line that is not a number alone, with the rest of what it carries.
  Other& NewOther(std::optional<std::string_view> input);
  void SetParts(Line& line, Other& other, const QueryAnswer& answer);
  std::uint32_t AddText(std::string_view text);
  void Hand();
  void Write(const Block& block);
  void Run();

  // What each thread writes at every line stands on cache lines of its
  // own: a line one thread writes while the other reads beside it goes to
  // and fro between the cores (the asking thread's look at failed_ waited
  // for the line the writing thread had just written answer_ on, and the
  // writing thread's look at writer_ for the one the asking thread had
  // just grown filling_ on).
  AnswerWriter& writer_;
  OutputBuffer& output_;
  alignas(kCacheLineBytes) Block filling_;       // the asking thread's
  alignas(kCacheLineBytes) QueryAnswer answer_;  // the writing thread's: the line being written
  alignas(kCacheLineBytes) std::atomic<bool> failed_{false};

  alignas(kCacheLineBytes) std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Block> waiting_;
  std::vector<Block> spare_;  // written blocks, kept for their room
  bool writing_ = false;      // the writing thread has a block in hand
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace guishudi::cli
