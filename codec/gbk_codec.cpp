#include "codec/gbk_codec.h"

#include <cstdio>

namespace guishudi::codec {
namespace {

std::size_t Utf8Length(char32_t c) {
  if (c < 0x80) return 1;
  if (c < 0x800) return 2;
  if (c < 0x10000) return 3;
  return 4;
}

std::string Hex(unsigned value, int digits) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%0*X", digits, value);
  return buffer;
}

}  // namespace

CodecErrorWords WordsOf(const CodecError& error, std::string_view input) {
  CodecErrorWords words;
  words.offset = std::to_string(error.offset);
  if (error.kind == CodecError::Kind::kNotInGbk) {
    words.character = std::string(input.substr(error.offset, Utf8Length(error.code_point)));
    words.code_point = Hex(static_cast<unsigned>(error.code_point), 4);
  } else if (!error.cut_short && error.offset < input.size()) {
    words.byte = "0x" + Hex(static_cast<unsigned char>(input[error.offset]), 2);
  }
  return words;
}

std::string Describe(const CodecError& error, std::string_view input, std::string_view what) {
  const std::string subject(what);
  const CodecErrorWords words = WordsOf(error, input);
  const auto byte_at = [&] {
    if (words.byte.empty())
      return "it ends in the middle of the character at offset " + words.offset;
    return "byte " + words.byte + " at offset " + words.offset;
  };
  switch (error.kind) {
    case CodecError::Kind::kInvalidUtf8:
      return subject + " is not valid UTF-8 (" + byte_at() + ")";
    case CodecError::Kind::kInvalidGbk:
      return subject + " is not valid GBK (" + byte_at() + ")";
    case CodecError::Kind::kNotInGbk:
      return subject + " holds the character \"" + words.character + "\" (U+" + words.code_point +
             ") that GBK cannot write";
    case CodecError::Kind::kNoConverter:
      break;
  }
#ifdef _WIN32
  return "Windows offers no GBK converter (code page 936 is not installed)";
#else
  return "the C library offers no GBK converter (iconv_open failed)";
#endif
}

}  // namespace guishudi::codec
