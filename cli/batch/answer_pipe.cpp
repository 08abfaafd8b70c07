#include "cli/batch/answer_pipe.h"

#include <cerrno>
#include <exception>
#include <system_error>

#include "cli/batch/kept_renderings.h"
#include "core/format/address_format.h"
#include "core/format/prefix_slots.h"
#include "core/machine/cache_line.h"

namespace guishudi::cli {

void AnswerPipe::Block::clear() {
  lines.clear();
  others.clear();
  text.clear();
  notices.clear();
  held.clear();
  held_bytes = 0;
}

AnswerPipe::AnswerPipe(AnswerWriter& writer, OutputBuffer& output)
    : writer_(writer), output_(output) {
  writer_.WriteThrough(&output_);
  filling_.lines.reserve(kBlockLines);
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

std::uint32_t AnswerPipe::AddText(std::string_view text) {
  const auto at = static_cast<std::uint32_t>(filling_.text.size());
  filling_.text.append(text);
  return at;
}

AnswerPipe::Line& AnswerPipe::NewLine() {
  const std::size_t bytes = filling_.text.size() + filling_.held_bytes;
  if (filling_.lines.size() == kBlockLines || bytes >= kMaxBlockBytes) Hand();
  // A block's room was last read by the writing thread: its lines are
  // claimed for writing some entries and some texts ahead, so that the
  // lines to come do not each wait for that (within the room taken:
  // lines reserves kBlockLines, and the text grows to the same room).
  constexpr std::size_t kLinesAhead = 8;
  constexpr std::size_t kTextAhead = 256;
  Line* const next = filling_.lines.data() + filling_.lines.size();
  PrefetchToWrite(next + kLinesAhead);
  PrefetchToWrite(filling_.text.data() + filling_.text.size() + kTextAhead);
  return filling_.lines.emplace_back();
}

AnswerPipe::Other& AnswerPipe::NewOther(std::optional<std::string_view> input) {
  Line& line = NewLine();
  Other& other = filling_.others.emplace_back();
  line.other = static_cast<std::uint32_t>(filling_.others.size());
  if (input) {
    other.has_input = true;
    other.input_at = AddText(*input);
    other.input_size = static_cast<std::uint32_t>(input->size());
  }
  return other;
}

void AnswerPipe::Add(std::optional<std::string_view> input, const QueryAnswer& answer) {
  Other& other = NewOther(input);
  Line& line = filling_.lines.back();
  other.kind = answer.kind;
  if (answer.kind == QueryOutcome::Kind::kNotice) {
    filling_.notices.push_back(answer.notice);
    other.notice = static_cast<std::uint32_t>(filling_.notices.size());
  }
  line.text_at = AddText(answer.number);
  other.text_size = static_cast<std::uint32_t>(answer.number.size());
  other.prefix = answer.prefix;
  SetParts(line, other, answer);
  // What no session keeps lives with its line until it is written.
  filling_.held_bytes += answer.regions.held_bytes() + answer.place.held_bytes();
  // An answer that large is written before the next line is asked: then
  // one such answer at most is held at a time, whatever the database.
  if (filling_.held_bytes >= kMaxBlockBytes) Drain();
}

void AnswerPipe::AddNumber(std::string_view number, const QuerySession::KeptMobile& kept) {
  Line& line = NewLine();
  line.number_size = static_cast<std::uint8_t>(number.size());
  line.text_at = AddText(number);
  line.place = kept.place;
  line.place_key = kept.place_key;
  line.regions = kept.regions;
}

void AnswerPipe::AddPlace(const QuerySession::KeptMobile& kept) {
  Line& line = NewLine();
  line.place = kept.place;
  line.place_key = kept.place_key;
  line.regions = kept.regions;
}

void AnswerPipe::SetParts(Line& line, Other& other, const QueryAnswer& answer) {
  if (answer.place.held() || answer.regions.held()) {
    filling_.held.push_back({answer.place, answer.regions});
    other.held = static_cast<std::uint32_t>(filling_.held.size());
    return;
  }
  line.place = answer.place ? &*answer.place : nullptr;
  line.place_key = answer.place.key();
  line.regions = answer.regions ? &*answer.regions : nullptr;
}

void AnswerPipe::AddError(std::optional<std::string_view> input, std::string_view why) {
  Other& other = NewOther(input);
  other.error = true;
  filling_.lines.back().text_at = AddText(why);
  other.text_size = static_cast<std::uint32_t>(why.size());
}

void AnswerPipe::Write(const Block& block) {
  if (failed()) return;
  // Memory short in the middle of an answer ends the writing, as a full
  // disk does, rather than the process.
  try {
    std::string& out = output_.text();
    const std::string_view text = block.text;
    // The kept renderings of the places some lines ahead are asked for now,
    // so that each answer finds them come: most lines are numbers of
    // places met at random.
    const KeptRenderings* const kept = writer_.kept_places();
    constexpr std::size_t kSlotAhead = 16;
    constexpr std::size_t kBytesAhead = 8;
    const std::size_t count = block.lines.size();
    for (std::size_t at = 0; at < count; ++at) {
      const Line& line = block.lines[at];
      if (kept != nullptr) {
        if (at + kSlotAhead < count) kept->PrefetchSlot(block.lines[at + kSlotAhead].place_key);
        if (at + kBytesAhead < count) kept->PrefetchBytes(block.lines[at + kBytesAhead].place_key);
      }
      if (line.other == 0 && line.number_size == 0) {
        answer_.kind = QueryOutcome::Kind::kResult;
        answer_.number = {};
        answer_.prefix = 0;
        answer_.place = SessionRef<MobilePlace>::Kept(*line.place, line.place_key);
        answer_.regions = SessionRef<RegionSearch>::Kept(*line.regions);
        writer_.Prepare(answer_);
        continue;
      }
      if (line.other == 0) {
        // A number alone: the line is its number, whose first seven digits
        // are its prefix.
        const std::string_view number = text.substr(line.text_at, line.number_size);
        answer_.kind = QueryOutcome::Kind::kResult;
        answer_.number = number;
        answer_.prefix = format::PrefixOfDigits(number);
        answer_.place = SessionRef<MobilePlace>::Kept(*line.place, line.place_key);
        answer_.regions = SessionRef<RegionSearch>::Kept(*line.regions);
        writer_.AnswerNumber(out, answer_);
        output_.WriteIfLarge();
        continue;
      }
      const Other& other = block.others[line.other - 1];
      const auto input = other.has_input
                             ? std::optional(text.substr(other.input_at, other.input_size))
                             : std::nullopt;
      const std::string_view own = text.substr(line.text_at, other.text_size);
      if (other.error) {
        writer_.Error(out, input, own);
      } else {
        answer_.kind = other.kind;
        if (other.notice != 0) answer_.notice = block.notices[other.notice - 1];
        answer_.number = own;
        answer_.prefix = other.prefix;
        if (other.held != 0) {
          answer_.place = block.held[other.held - 1].place;
          answer_.regions = block.held[other.held - 1].regions;
        } else {
          answer_.place = line.place != nullptr
                              ? SessionRef<MobilePlace>::Kept(*line.place, line.place_key)
                              : SessionRef<MobilePlace>();
          answer_.regions = line.regions != nullptr ? SessionRef<RegionSearch>::Kept(*line.regions)
                                                    : SessionRef<RegionSearch>();
        }
        writer_.Answer(out, input, answer_);
      }
      output_.WriteIfLarge();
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
  if (filling_.lines.empty()) return;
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
  filling_.lines.reserve(kBlockLines);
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
