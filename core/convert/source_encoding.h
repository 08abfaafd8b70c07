// Which encoding a text source is in, and its lines made into the GBK the
// database holds.
//
// The sources have always been GBK, but a Linux editor saves UTF-8. A
// source is read as UTF-8 when it starts with the UTF-8 byte-order mark, or
// when it is valid UTF-8 throughout and holds at least one character of
// three or four bytes, as every Chinese character is. GBK text is almost
// never valid UTF-8, but it can be when all its characters read as UTF-8
// characters of two bytes: "未知" (CE B4 D6 AA) reads as Greek and Hebrew.
// A source is UTF-16 when it starts with a UTF-16 byte-order mark, or its
// first four bytes are two ASCII characters in UTF-16. Anything else is
// GBK. Only the bytes before the first zero byte count, as only they are
// read.
#pragma once

#include <string>
#include <string_view>

#include "codec/encoding_rules.h"
#include "codec/gbk_codec.h"

namespace guishudi {

enum class SourceEncoding { kGbk, kUtf8, kUtf8WithBom, kUtf16 };

inline constexpr std::string_view kUtf8ByteOrderMark = "\xef\xbb\xbf";

// Looks at a source's bytes, piece by piece, and tells its encoding.
class EncodingSniffer {
 public:
  void Feed(std::string_view piece);
  // True once nothing further can change the result.
  [[nodiscard]] bool settled() const;
  [[nodiscard]] SourceEncoding Result() const;

 private:
  std::string head_;  // the first four bytes
  codec::Utf8Checker utf8_;
  bool ended_ = false;  // a zero byte was seen
};

// Makes each line of a source GBK, with the GBK codec: a GBK line is
// checked and kept as it is, a UTF-8 line converted. Nothing is ever
// replaced or dropped.
class LineDecoder {
 public:
  enum class Result { kOk, kBadBytes, kNotInGbk, kNoConverter };

  // REQUIRES: encoding is not kUtf16.
  explicit LineDecoder(SourceEncoding encoding);
  LineDecoder(const LineDecoder&) = delete;
  LineDecoder& operator=(const LineDecoder&) = delete;

  // The GBK form of line into gbk: line itself, or the decoder's own copy,
  // valid until the next call. kBadBytes for bytes that are not valid in
  // the source's encoding; kNotInGbk for a UTF-8 character GBK lacks.
  [[nodiscard]] Result Decode(std::string_view line, std::string_view& gbk);

 private:
  bool utf8_;
  codec::GbkCodec codec_;
  std::string scratch_;
};

}  // namespace guishudi
