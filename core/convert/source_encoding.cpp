#include "core/convert/source_encoding.h"

#include <algorithm>

namespace guishudi {
namespace {

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Two ASCII characters in UTF-16, in either byte order, with no mark.
bool LooksLikeUtf16(std::string_view head) {
  if (head.size() < 4) return false;
  const auto ascii = [](char c) { return c != '\0' && static_cast<unsigned char>(c) < 0x80; };
  const bool little = ascii(head[0]) && head[1] == '\0' && ascii(head[2]) && head[3] == '\0';
  const bool big = head[0] == '\0' && ascii(head[1]) && head[2] == '\0' && ascii(head[3]);
  return little || big;
}

}  // namespace

void EncodingSniffer::Feed(std::string_view piece) {
  if (head_.size() < 4) head_.append(piece.substr(0, 4 - head_.size()));
  if (ended_) return;
  const std::size_t zero = piece.find('\0');
  if (zero != std::string_view::npos) {
    piece = piece.substr(0, zero);
    ended_ = true;
  }
  utf8_.Feed(piece);
}

bool EncodingSniffer::settled() const {
  return head_.size() >= 4 && (ended_ || !utf8_.valid() || head_.starts_with(kUtf8ByteOrderMark));
}

SourceEncoding EncodingSniffer::Result() const {
  if (head_.starts_with(kUtf8ByteOrderMark)) return SourceEncoding::kUtf8WithBom;
  if (head_.starts_with("\xff\xfe") || head_.starts_with("\xfe\xff") || LooksLikeUtf16(head_)) {
    return SourceEncoding::kUtf16;
  }
  if (utf8_.complete() && utf8_.saw_long_character()) return SourceEncoding::kUtf8;
  return SourceEncoding::kGbk;
}

LineDecoder::LineDecoder(SourceEncoding encoding)
    : utf8_(encoding == SourceEncoding::kUtf8 || encoding == SourceEncoding::kUtf8WithBom) {}

LineDecoder::Result LineDecoder::Decode(std::string_view line, std::string_view& gbk) {
  // ASCII is the same bytes in both encodings: no converter needed.
  if (IsAscii(line)) {
    gbk = line;
    return Result::kOk;
  }
  if (utf8_) {
    codec::Utf8Checker check;
    check.Feed(line);
    if (!check.complete()) return Result::kBadBytes;
  }
  // A GBK line is checked by converting it to UTF-8 and keeping the input.
  codec::Conversion converted = utf8_ ? codec_.Utf8ToGbk(line) : codec_.GbkToUtf8(line);
  if (!converted.ok()) {
    switch (converted.error->kind) {
      case codec::CodecError::Kind::kNoConverter:
        return Result::kNoConverter;
      case codec::CodecError::Kind::kNotInGbk:
        return Result::kNotInGbk;
      case codec::CodecError::Kind::kInvalidUtf8:
      case codec::CodecError::Kind::kInvalidGbk:
        break;
    }
    return Result::kBadBytes;
  }
  if (!utf8_) {
    gbk = line;
    return Result::kOk;
  }
  scratch_ = std::move(converted.bytes);
  gbk = scratch_;
  return Result::kOk;
}

}  // namespace guishudi
