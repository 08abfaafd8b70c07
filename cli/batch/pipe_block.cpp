#include "cli/batch/pipe_block.h"

#include "cli/batch/look_ahead.h"
#include "core/machine/cache_line.h"

namespace guishudi::cli {

void PipeBlock::clear() {
  lines_.clear();
  others_.clear();
  text_.clear();
  notices_.clear();
  held_.clear();
  held_bytes_ = 0;
}

void PipeBlock::PrefetchAhead() const {
  // A block's room was last read by the writing thread: claimed ahead, the
  // lines to come do not each wait for it (within the room taken: lines_
  // reserves a block's lines, and the text grows to the same room).
  PrefetchLine<PrefetchFor::kWriting>(lines_.data() + lines_.size() + LookAhead::kPipeEntries);
  PrefetchLine<PrefetchFor::kWriting>(text_.data() + text_.size() + LookAhead::kPipeTextBytes);
}

std::uint32_t PipeBlock::AddText(std::string_view text) {
  const auto at = static_cast<std::uint32_t>(text_.size());
  text_.append(text);
  return at;
}

PipeBlock::Line& PipeBlock::NewLine(LineKind kind, const KeptMobile* kept) {
  PrefetchAhead();
  Line& line = lines_.emplace_back();
  line.kind = kind;
  if (kept != nullptr) {
    line.place = &kept->place();
    line.regions = &kept->regions();
    line.place_key = kept->key();
    line.prefix = kept->prefix();
  }
  return line;
}

PipeBlock::Other& PipeBlock::NewOther(LineKind kind, std::optional<std::string_view> input) {
  Line& line = NewLine(kind, nullptr);
  line.other = static_cast<std::uint32_t>(others_.size());
  Other& other = others_.emplace_back();
  if (input) {
    other.has_input = true;
    other.input_at = AddText(*input);
    other.input_size = static_cast<std::uint32_t>(input->size());
  }
  return other;
}

void PipeBlock::AddPlace(const KeptMobile& kept) { NewLine(LineKind::kPlace, &kept); }

void PipeBlock::AddNumber(std::string_view number, const KeptMobile& kept) {
  Line& line = NewLine(LineKind::kNumber, &kept);
  line.number_size = static_cast<std::uint8_t>(number.size());
  line.text_at = AddText(number);
}

void PipeBlock::Add(std::optional<std::string_view> input, const QueryAnswer& answer) {
  Other& other = NewOther(LineKind::kAnswer, input);
  Line& line = lines_.back();
  other.kind = answer.kind;
  if (answer.kind == QueryOutcome::Kind::kNotice) {
    notices_.push_back(answer.notice);
    other.notice = static_cast<std::uint32_t>(notices_.size());
  }
  line.text_at = AddText(answer.number);
  other.text_size = static_cast<std::uint32_t>(answer.number.size());
  other.prefix = answer.prefix;
  if (answer.place.held() || answer.regions.held()) {
    // What no session keeps lives with its line until it is written.
    held_.push_back({answer.place, answer.regions});
    other.held = static_cast<std::uint32_t>(held_.size());
    held_bytes_ += answer.regions.held_bytes() + answer.place.held_bytes();
    return;
  }
  line.place = answer.place ? &*answer.place : nullptr;
  line.place_key = answer.place.key();
  line.regions = answer.regions ? &*answer.regions : nullptr;
}

void PipeBlock::AddError(std::optional<std::string_view> input, std::string_view why) {
  Other& other = NewOther(LineKind::kError, input);
  lines_.back().text_at = AddText(why);
  other.text_size = static_cast<std::uint32_t>(why.size());
}

std::optional<std::string_view> PipeBlock::Input(std::size_t at) const {
  const Other& other = others_[lines_[at].other];
  if (!other.has_input) return std::nullopt;
  return std::string_view(text_).substr(other.input_at, other.input_size);
}

std::string_view PipeBlock::Why(std::size_t at) const {
  const Line& line = lines_[at];
  return std::string_view(text_).substr(line.text_at, others_[line.other].text_size);
}

void PipeBlock::UnpackAnswer(const Line& line, QueryAnswer& answer) const {
  const Other& other = others_[line.other];
  answer.kind = other.kind;
  if (other.notice != 0) answer.notice = notices_[other.notice - 1];
  answer.number = std::string_view(text_).substr(line.text_at, other.text_size);
  answer.prefix = other.prefix;
  if (other.held != 0) {
    answer.place = held_[other.held - 1].place;
    answer.regions = held_[other.held - 1].regions;
    return;
  }
  answer.place = line.place != nullptr ? SessionRef<MobilePlace>::Kept(*line.place, line.place_key)
                                       : SessionRef<MobilePlace>();
  answer.regions = line.regions != nullptr ? SessionRef<RegionSearch>::Kept(*line.regions)
                                           : SessionRef<RegionSearch>();
}

}  // namespace guishudi::cli
