// The batch's output formats: each writes one answer for every line
// of input, in the order of the lines.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "cli/batch/output.h"
#include "cli/options.h"
#include "core/query/query.h"

namespace guishudi::cli {

class KeptRenderings;

class AnswerWriter {
 public:
  virtual ~AnswerWriter() = default;

  // What comes before the first answer (a CSV's byte-order mark and header).
  virtual void Begin(std::string& out) { static_cast<void>(out); }

  // Appends the answer to a line that could not be asked; why says what
  // went wrong, in English. input is the line as UTF-8, or nothing when it
  // has no UTF-8 form.
  virtual void Error(std::string& out, std::optional<std::string_view> input,
                     std::string_view why) = 0;

  // Appends the answer to a line that was asked.
  virtual void Answer(std::string& out, std::optional<std::string_view> input,
                      const QueryAnswer& answer) = 0;

  // The same for the common line, a number alone in ASCII digits, which is
  // its own input and its answer's number, asked in the mobile lookup: a
  // format writes it from what it keeps of the place, around the number.
  virtual void AnswerNumber(std::string& out, const QueryAnswer& answer) {
    Answer(out, answer.number, answer);
  }

  // Makes what the format keeps of the answer's place, writing nothing, so
  // that the answers from it find it made: for a caller that knows the
  // places to come while the writing has nothing else to do.
  virtual void Prepare(const QueryAnswer& answer) { static_cast<void>(answer); }

  // What the format keeps of the places it has written, for a caller that
  // asks memory for it some answers ahead; nothing when it keeps none.
  [[nodiscard]] virtual const KeptRenderings* kept_places() const { return nullptr; }

  // The output that out is the text of: an answer too long to hold whole
  // is written out in pieces as it is made. Without one it is made whole.
  void WriteThrough(OutputBuffer* output) { output_ = output; }

 protected:
  // An answer whose result text is longer than this is written as it is
  // made, never made whole nor kept: one place may list every region of
  // the file, some 100000.
  static constexpr std::size_t kLongResultBytes = 64 << 10;

  [[nodiscard]] static bool IsLong(const QueryAnswer& answer) {
    return answer.regions && answer.regions->text.size() > kLongResultBytes;
  }

  // Writes out what the output holds once it is a large piece; out is the
  // output's text, so what is appended after goes on where it stopped.
  void Spill() {
    if (output_ != nullptr) output_->WriteIfLarge();
  }

 private:
  OutputBuffer* output_ = nullptr;
};

// The writer of options.format, for options.mode.
[[nodiscard]] std::unique_ptr<AnswerWriter> MakeAnswerWriter(const Options& options);

// One for each format.
[[nodiscard]] std::unique_ptr<AnswerWriter> MakeJsonWriter(const Options& options);
[[nodiscard]] std::unique_ptr<AnswerWriter> MakeCsvWriter(const Options& options);
[[nodiscard]] std::unique_ptr<AnswerWriter> MakeTsvWriter(const Options& options);
[[nodiscard]] std::unique_ptr<AnswerWriter> MakeTextWriter(const Options& options);

}  // namespace guishudi::cli
