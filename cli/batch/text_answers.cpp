// --format text: the window's text of each answer, as a single query
// writes it, with an empty line between one answer and the next.
#include <string>

#include "cli/batch/answer_texts.h"
#include "cli/batch/formats.h"
#include "cli/batch/kept_renderings.h"
#include "cli/query_texts.h"
#include "core/format/number_forms.h"

namespace guishudi::cli {
namespace {

using namespace std::literals;

class TextWriter final : public AnswerWriter {
 public:
  explicit TextWriter(const Options& options)
      : raw_(options.raw),
        // One TEXT's answer alone needs no CR to tell its lines from the
        // empty line between answers: it ends its lines as a single query
        // does on this system.
        lf_lines_(options.formatted && !options.raw && !kWindowsLineEnds),
        line_end_(options.raw ? "\r\n" : "\n") {
    if (raw_) {
      const NumberLineParts parts = MobileNumberLineParts();
      around_number_ =
          AnswerTexts::AroundNumber{std::string(parts.before), std::string(parts.after)};
    } else {
      around_number_ = texts_.NumberLineAround();
      if (around_number_ && lf_lines_) SystemLineEnds(around_number_->after);
    }
    if (around_number_) {
      // The start of every answer to a number alone of every digit but the
      // first, with room for the number.
      number_head_.append(line_end_).append(around_number_->before);
      number_at_ = number_head_.size();
      number_head_.append(kNationalDigits, '0').append(around_number_->after);
    }
  }

  void Error(std::string& out, std::optional<std::string_view> input,
             std::string_view why) override {
    static_cast<void>(input);
    Separate(out);
    if (raw_) {
      texts_.AppendGbkLossy(why, out);
    } else {
      out += why;
    }
    End(out);
  }

  void Prepare(const QueryAnswer& answer) override {
    if (!IsLong(answer)) static_cast<void>(places_.Of(answer, [&] { return MakePlace(answer); }));
  }

  [[nodiscard]] const KeptRenderings* kept_places() const override { return &places_; }

  void AnswerNumber(std::string& out, const QueryAnswer& answer) override {
    const std::optional<RenderingView> place = places_.Find(answer);
    if (!place || !place->showable || !around_number_) return Answer(out, answer.number, answer);
    // Digits are shown as they stand, in UTF-8 and with --raw alike.
    if (!first_ && answer.number.size() == kNationalDigits) {
      const std::size_t at = out.size() + number_at_;
      out.append(number_head_).append(place->bytes);
      answer.number.copy(out.data() + at, kNationalDigits);
      return End(out);
    }
    Separate(out);
    out.append(around_number_->before).append(answer.number).append(around_number_->after);
    out += place->bytes;
    End(out);
  }

  void Answer(std::string& out, std::optional<std::string_view> input,
              const QueryAnswer& answer) override {
    text_.clear();
    switch (answer.kind) {
      case QueryOutcome::Kind::kNothing:
        break;
      case QueryOutcome::Kind::kNotice:
        if (!Shown(NoticeLine(answer.notice), text_)) {
          return Error(out, input, "the notice is not valid GBK");
        }
        break;
      case QueryOutcome::Kind::kResult:
        if (IsLong(answer)) return LongResult(out, input, answer);
        if (!ResultText(answer)) return Error(out, input, texts_.Unshowable(answer));
        break;
    }
    Separate(out);
    out += text_;
    End(out);
  }

 private:
  bool ResultText(const QueryAnswer& answer) {
    if (!answer.place) return Shown(answer.regions->text, text_);
    // A place's lines and regions are the same in every answer from it.
    const RenderingView place = places_.Of(answer, [&] { return MakePlace(answer); });
    if (!place.showable) return false;
    if (!around_number_) return false;
    text_ += around_number_->before;
    if (!Shown(answer.number, text_)) return false;
    text_ += around_number_->after;
    text_ += place.bytes;
    return true;
  }

  // A result too long to hold whole, written as it is made: its texts are
  // looked at first, so that one with no form is an error, not half an
  // answer.
  void LongResult(std::string& out, std::optional<std::string_view> input,
                  const QueryAnswer& answer) {
    const bool showable = raw_ || ((!answer.place || texts_.HasUtf8Form(answer.place->lines)) &&
                                   texts_.HasUtf8Form(answer.regions->text));
    if (answer.place && (!around_number_ || !Shown(answer.number, text_))) {
      return Error(out, input, texts_.Unshowable(answer));
    }
    if (!showable) return Error(out, input, texts_.Unshowable(answer));
    Separate(out);
    if (answer.place) {
      out += around_number_->before;
      out += text_;
      out += around_number_->after;
      ShownInPieces(answer.place->lines, out);
    }
    ShownInPieces(answer.regions->text, out);
    // What is written may have gone out already: the text says how it ends.
    if (!answer.regions->text.ends_with('\n')) out += line_end_;
  }

  // The same as Shown for a long text, written a piece at a time.
  // REQUIRES: it is shown (it has a UTF-8 form, or --raw).
  void ShownInPieces(std::string_view gbk, std::string& out) {
    if (raw_) {
      while (!gbk.empty()) {
        const std::size_t size = AnswerTexts::PieceSize(gbk);
        out.append(gbk.substr(0, size));
        gbk.remove_prefix(size);
        Spill();
      }
      return;
    }
    // A CR LF may fall across two pieces: a piece's last CR waits for what
    // follows it.
    bool cr_waits = false;
    static_cast<void>(texts_.EachUtf8Piece(gbk, [&](std::string_view utf8) {
      if (!lf_lines_) {
        out += utf8;
        return Spill();
      }
      if (cr_waits && !utf8.starts_with('\n')) out += '\r';
      cr_waits = utf8.ends_with('\r');
      const std::size_t from = out.size();
      out += cr_waits ? utf8.substr(0, utf8.size() - 1) : utf8;
      SystemLineEnds(out, from);
      Spill();
    }));
    if (cr_waits) out += '\r';
  }

  Rendering MakePlace(const QueryAnswer& answer) {
    Rendering made;
    made.showable =
        Shown(answer.place->lines, made.bytes) && Shown(answer.regions->text, made.bytes);
    return made;
  }

  // A GBK text as this run shows it: the bytes themselves with --raw.
  bool Shown(std::string_view gbk, std::string& out) {
    if (raw_) {
      out.append(gbk);
      return true;
    }
    const std::size_t from = out.size();
    if (!texts_.AppendUtf8(gbk, out)) return false;
    if (lf_lines_) SystemLineEnds(out, from);
    return true;
  }

  void Separate(std::string& out) {
    if (!first_) out += line_end_;
    first_ = false;
  }

  // Every answer ends its last line, so that the empty line after it is one.
  void End(std::string& out) const {
    if (!out.ends_with('\n')) out += line_end_;
  }

  const bool raw_;
  const bool lf_lines_;
  const std::string_view line_end_;
  AnswerTexts texts_;
  KeptRenderings places_;
  std::optional<AnswerTexts::AroundNumber> around_number_;  // as Shown shows them
  std::string text_;
  bool first_ = true;
  std::string number_head_;  // line end, the text before the number, room for it, the text after
  std::size_t number_at_ = 0;
};

}  // namespace

std::unique_ptr<AnswerWriter> MakeTextWriter(const Options& options) {
  return std::make_unique<TextWriter>(options);
}

}  // namespace guishudi::cli
