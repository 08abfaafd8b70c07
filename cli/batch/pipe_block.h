// A block of lines on their way from the asking thread to the writing one
// (answer_pipe.h): each line packed in a few dozen bytes, since every byte
// of it moves between the cores' caches, and read back as the answer a
// writer takes. What the session keeps costs a line a pointer; what it did
// not keep the block holds beside the line until it is written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/batch/budget.h"
#include "core/query/query.h"
#include "core/query/query_session.h"

namespace guishudi::cli {

class PipeBlock {
 public:
  enum class LineKind : std::uint8_t {
    kPlace,   // no line of input: a place just kept, for the writer to prepare
    kNumber,  // a number alone, answered from what the session keeps
    kAnswer,  // any other line that was asked
    kError,   // a line that could not be asked
  };

  // The next line, as AnswerPipe's members of the same names take it.
  void AddPlace(const KeptMobile& kept);
  void AddNumber(std::string_view number, const KeptMobile& kept);
  void Add(std::optional<std::string_view> input, const QueryAnswer& answer);
  void AddError(std::optional<std::string_view> input, std::string_view why);

  // Claims the room the next lines are written in, some lines ahead.
  void PrefetchAhead() const;

  [[nodiscard]] std::size_t size() const { return lines_.size(); }
  [[nodiscard]] bool empty() const { return lines_.empty(); }
  // Its texts, and what its lines hold that no session keeps, as allocated.
  [[nodiscard]] std::size_t bytes() const { return text_.size() + held_bytes_; }
  [[nodiscard]] std::size_t held_bytes() const { return held_bytes_; }

  [[nodiscard]] LineKind kind(std::size_t at) const { return lines_[at].kind; }
  // The session's key of the line's place, 0 for none.
  [[nodiscard]] std::uint32_t place_key(std::size_t at) const { return lines_[at].place_key; }

  // The answer of a line that is no error, into answer. Its number points
  // into the block. REQUIRES: kind(at) is not kError.
  void Unpack(std::size_t at, QueryAnswer& answer) const {
    const Line& line = lines_[at];
    if (line.kind == LineKind::kAnswer) return UnpackAnswer(line, answer);
    answer.kind = QueryOutcome::Kind::kResult;
    answer.place = SessionRef<MobilePlace>::Kept(*line.place, line.place_key);
    answer.regions = SessionRef<RegionSearch>::Kept(*line.regions);
    answer.number = std::string_view(text_).substr(line.text_at, line.number_size);
    answer.prefix = line.prefix;
  }
  // The line as asked, in UTF-8 (nothing when it has no such form).
  // REQUIRES: kind(at) is kAnswer or kError.
  [[nodiscard]] std::optional<std::string_view> Input(std::size_t at) const;
  // Why the line could not be asked. REQUIRES: kind(at) is kError.
  [[nodiscard]] std::string_view Why(std::size_t at) const;

  void clear();
  // Room for a whole block of lines.
  void Reserve() { lines_.reserve(BatchBudget::kPipeBlockLines); }

 private:
  // A line in 32 bytes: its texts lie in text_, the rest of what a line
  // other than a number alone or a place needs in others_.
  struct Line {
    const MobilePlace* place = nullptr;  // kept by the session, when nothing is held
    const RegionSearch* regions = nullptr;
    std::uint32_t place_key = 0;
    std::uint32_t text_at = 0;  // the number, the answer's number, or why it was not asked
    union {
      std::int32_t prefix = 0;  // kPlace, kNumber
      std::uint32_t other;      // kAnswer, kError: its index in others_
    };
    std::uint8_t number_size = 0;  // kNumber
    LineKind kind = LineKind::kPlace;
  };
  struct Other {
    std::uint32_t input_at = 0;
    std::uint32_t input_size = 0;
    std::uint32_t text_size = 0;
    std::uint32_t notice = 0;  // 1 + its index in notices_; 0 for none
    std::uint32_t held = 0;    // 1 + its index in held_; 0 for none
    std::int32_t prefix = 0;
    QueryOutcome::Kind kind = QueryOutcome::Kind::kNothing;
    bool has_input = false;
  };
  // The parts of an answer no session keeps.
  struct HeldParts {
    SessionRef<MobilePlace> place;
    SessionRef<RegionSearch> regions;
  };
  static_assert(sizeof(Line) <= 32, "a number alone crosses in half a cache line");
  // A line at most holds parts beside it.
  static_assert(sizeof(Line) + sizeof(Other) + sizeof(HeldParts) <= BatchBudget::kPipeLineBytes);

  Line& NewLine(LineKind kind, const KeptMobile* kept);
  Other& NewOther(LineKind kind, std::optional<std::string_view> input);
  std::uint32_t AddText(std::string_view text);
  void UnpackAnswer(const Line& line, QueryAnswer& answer) const;

  std::vector<Line> lines_;
  std::vector<Other> others_;
  std::string text_;
  std::vector<Notice> notices_;
  std::vector<HeldParts> held_;
  std::size_t held_bytes_ = 0;
};

}  // namespace guishudi::cli
