// Conversion between the UTF-8 of the terminal and the GBK bytes the core
// works on: through the C library's iconv on Linux, through code page 936
// on Windows, accepting and refusing the same texts on both.
//
// A text that cannot be converted is an error, reported with where it went
// wrong; nothing is ever replaced by a question mark or dropped.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace guishudi::codec {

struct CodecError {
  enum class Kind {
    kInvalidUtf8,  // the UTF-8 input is malformed or cut short
    kNotInGbk,     // a valid character that GBK has no code for
    kInvalidGbk,   // the GBK input is malformed or cut short
    kNoConverter,  // the C library offers no GBK converter at all
  };

  Kind kind = Kind::kNoConverter;
  std::size_t offset = 0;   // byte offset in the input where it went wrong
  bool cut_short = false;   // the input ends inside the character at offset
  char32_t code_point = 0;  // the character, for kNotInGbk
};

// Either the converted bytes or the reason they could not be made.
struct Conversion {
  std::string bytes;
  std::optional<CodecError> error;

  [[nodiscard]] bool ok() const { return !error.has_value(); }
};

[[nodiscard]] Conversion Utf8ToGbk(std::string_view utf8);
[[nodiscard]] Conversion GbkToUtf8(std::string_view gbk);

// The same two conversions with their converters opened once and kept, for
// a batch that converts every line and every answer: opening a converter
// costs more than converting a line.
class GbkCodec {
 public:
  GbkCodec();
  ~GbkCodec();
  GbkCodec(const GbkCodec&) = delete;
  GbkCodec& operator=(const GbkCodec&) = delete;

  [[nodiscard]] Conversion Utf8ToGbk(std::string_view utf8) const;
  [[nodiscard]] Conversion GbkToUtf8(std::string_view gbk) const;

 private:
  struct Converters;
  std::unique_ptr<Converters> converters_;
};

// What a sentence about error names, each as a user reads it: the
// offending byte ("0xFF") or character ("😀", "1F600") and its offset.
struct CodecErrorWords {
  std::string offset;      // decimal
  std::string byte;        // "0xFF"; empty when the input is cut short there
  std::string character;   // for kNotInGbk: the character itself, in UTF-8
  std::string code_point;  // for kNotInGbk: four or more hex digits
};
[[nodiscard]] CodecErrorWords WordsOf(const CodecError& error, std::string_view input);

// One English sentence for a user, naming the offending character or byte;
// `what` names the text ("TEXT", "the input line", "the result").
[[nodiscard]] std::string Describe(const CodecError& error, std::string_view input,
                                   std::string_view what);

}  // namespace guishudi::codec
