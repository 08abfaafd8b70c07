#include "cli/batch/reader.h"

#include <cstring>

#include "cli/standard_streams.h"
#include "codec/encoding_rules.h"
#include "core/format/text.h"

namespace guishudi::cli {
namespace {

// Room for the longest line and enough besides that a file is read in
// large pieces.
constexpr std::size_t kBufferBytes = BatchBudget::kInput;

// What Notepad and Excel's "CSV UTF-8" put before the text, and the marks
// of the two UTF-16 byte orders, which no line of a UTF-8 or GBK text can
// begin with.
constexpr std::string_view kUtf8Mark = "\xef\xbb\xbf";
constexpr std::string_view kUtf16LeMark = "\xff\xfe";
constexpr std::string_view kUtf16BeMark = "\xfe\xff";

// The first CR or LF in [from, to), or to.
const char* FindLineEnd(const char* from, const char* to) {
  const void* lf = std::memchr(from, '\n', static_cast<std::size_t>(to - from));
  const char* end = lf != nullptr ? static_cast<const char*>(lf) : to;
  const void* cr = std::memchr(from, '\r', static_cast<std::size_t>(end - from));
  return cr != nullptr ? static_cast<const char*>(cr) : end;
}

}  // namespace

LineReader::LineReader(int fd, TextEncoding encoding, std::function<void()> before_wait)
    : fd_(fd), encoding_(encoding), before_wait_(std::move(before_wait)), buffer_(kBufferBytes) {}

LineReader::LineReader(std::string_view text, TextEncoding encoding)
    : fd_(-1), encoding_(encoding), buffer_(text.begin(), text.end()), end_(text.size()) {
  // Everything there is to read is there already.
  at_end_ = true;
}

bool LineReader::Fill() {
  if (at_end_ || error_ != 0) return false;
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (before_wait_) before_wait_();
  const std::ptrdiff_t n = ReadInput(fd_, buffer_.data() + end_, buffer_.size() - end_, error_);
  if (n > 0) {
    end_ += static_cast<std::size_t>(n);
    return true;
  }
  if (n == 0) at_end_ = true;
  return false;
}

bool LineReader::CheckStart() {
  const auto unread = [&] { return std::string_view(buffer_.data() + begin_, end_ - begin_); };
  // Waits only while what has come could still be the start of a mark, so
  // that a program feeding a short first line is answered at once.
  const auto could_be = [&](std::string_view mark) {
    return unread().size() < mark.size() && mark.starts_with(unread());
  };
  while (could_be(kUtf8Mark) || could_be(kUtf16LeMark) || could_be(kUtf16BeMark)) {
    if (!Fill()) break;
  }
  if (unread().starts_with(kUtf16LeMark)) utf16_ = "UTF-16LE";
  if (unread().starts_with(kUtf16BeMark)) utf16_ = "UTF-16BE";
  if (!utf16_.empty()) return false;
  if (encoding_ == TextEncoding::kUtf8 && unread().starts_with(kUtf8Mark)) {
    begin_ += kUtf8Mark.size();
    consumed_ += kUtf8Mark.size();
  }
  return true;
}

void LineReader::Consume(std::size_t length) {
  std::size_t at = begin_ + length;
  if (at < end_ && buffer_[at++] == '\r') {
    if (at == end_) {
      drop_lf_ = true;  // decided by the next byte, when it comes
    } else if (buffer_[at] == '\n') {
      ++at;
    }
  }
  consumed_ += at - begin_;
  begin_ = at;
}

std::size_t LineReader::CutLength(std::string_view text) const {
  if (encoding_ == TextEncoding::kGbk) return CutToWholeCharacters(text, kMaxLineBytes).size();
  std::size_t kept = 0;
  while (kept < text.size()) {
    std::size_t size = codec::Utf8CharacterSize(text.substr(kept));
    if (size == 0) size = 1;  // no character: the line is refused for it anyway
    if (kept + size > kMaxLineBytes) break;
    kept += size;
  }
  return kept;
}

std::optional<std::string_view> LineReader::Next() {
  if (!started_) {
    started_ = true;
    if (!CheckStart()) return std::nullopt;
  }
  // What the last line left: the LF of its CR LF, or the rest of a line
  // that was too long.
  while (drop_lf_ || skipping_) {
    if (begin_ == end_) {
      begin_ = end_ = 0;
      if (!Fill()) return std::nullopt;
    }
    if (drop_lf_) {
      drop_lf_ = false;
      if (buffer_[begin_] == '\n') {
        ++begin_;
        ++consumed_;
      }
      continue;
    }
    const char* from = buffer_.data() + begin_;
    const char* end = FindLineEnd(from, buffer_.data() + end_);
    const auto length = static_cast<std::size_t>(end - from);
    if (begin_ + length == end_) {
      consumed_ += length;
      begin_ = end_;
      continue;
    }
    skipping_ = false;
    Consume(length);
  }

  std::size_t searched = begin_;
  for (;;) {
    const char* end = FindLineEnd(buffer_.data() + searched, buffer_.data() + end_);
    const auto at = static_cast<std::size_t>(end - buffer_.data());
    if (at < end_ && at - begin_ <= kMaxLineBytes) {
      const std::string_view line(buffer_.data() + begin_, at - begin_);
      Consume(line.size());
      return line;
    }
    if (end_ - begin_ > kMaxLineBytes) {
      // Too long: answered from its first bytes, cut on a character
      // boundary, the rest dropped as it comes. Those bytes are copied
      // out, since the buffer moves on.
      const std::size_t cut = CutLength({buffer_.data() + begin_, end_ - begin_});
      long_line_.assign(buffer_.data() + begin_, cut);
      consumed_ += cut;
      begin_ += cut;
      skipping_ = true;
      std::string_view line = long_line_;
      return line;
    }
    searched = end_ - begin_;
    if (!Fill()) {
      if (error_ != 0 || begin_ == end_) return std::nullopt;
      // The last line, without a line end.
      const std::string_view line(buffer_.data() + begin_, end_ - begin_);
      Consume(line.size());
      return line;
    }
    searched += begin_;
  }
}

}  // namespace guishudi::cli
