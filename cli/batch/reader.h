// The batch's input: lines read from a descriptor in bounded pieces, so
// that no input, however long its lines, makes the program hold more than
// one buffer of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/batch/budget.h"
#include "core/format/number_forms.h"

namespace guishudi::cli {

class LineReader {
 public:
  // The longest line answered whole; a longer one is answered from its
  // first bytes, cut on a character boundary, and the rest is skipped.
  static constexpr std::size_t kMaxLineBytes = BatchBudget::kMaxLineBytes;

  // Reads fd, whose text is in the given encoding, calling before_wait
  // before every read that may have to wait for input (so that a caller
  // can flush what it has made of the lines so far).
  LineReader(int fd, TextEncoding encoding, std::function<void()> before_wait);

  // The lines of text, given whole (a single query's TEXT asked in a
  // batch's format): nothing is read from a descriptor.
  LineReader(std::string_view text, TextEncoding encoding);

  // The next line without its line end (LF, CR LF or a lone CR, as the
  // converter reads its sources), cut to kMaxLineBytes; valid until the
  // next call. A UTF-8 byte-order mark before the first line is not part
  // of it. Nothing at the end of the input, when reading failed (then
  // error() says why), or when the input is UTF-16 (then utf16() says so).
  [[nodiscard]] std::optional<std::string_view> Next();

  // The errno of a read that failed, 0 when none did.
  [[nodiscard]] int error() const { return error_; }

  // "UTF-16LE" or "UTF-16BE" when the input began with the byte-order mark
  // of either and was not read; empty otherwise.
  [[nodiscard]] std::string_view utf16() const { return utf16_; }

  // The bytes of input consumed so far, skipped ones included.
  [[nodiscard]] std::uint64_t consumed() const { return consumed_; }

 private:
  // Reads more input behind what the buffer holds; false at the end of
  // the input or on an error.
  bool Fill();
  // Looks at the first bytes for a byte-order mark; false when the input
  // is not to be read.
  bool CheckStart();
  // Consumes `length` bytes and the line end that follows them.
  void Consume(std::size_t length);
  // The longest start of text within kMaxLineBytes of whole characters.
  [[nodiscard]] std::size_t CutLength(std::string_view text) const;

  int fd_;
  TextEncoding encoding_;
  std::function<void()> before_wait_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;  // the unread bytes are [begin_, end_)
  std::size_t end_ = 0;
  bool at_end_ = false;
  bool started_ = false;   // the byte-order mark has been looked for
  bool skipping_ = false;  // dropping the rest of a line that was too long
  bool drop_lf_ = false;   // the last line ended in a CR that may have its LF still to come
  int error_ = 0;
  std::string_view utf16_;
  std::uint64_t consumed_ = 0;
  std::string long_line_;  // the kept start of a line that was too long
};

}  // namespace guishudi::cli
