#include "cli/codec_messages.h"

#include "i18n/translate.h"

namespace guishudi::cli {
namespace {

const char* NameOf(Subject subject) {
  switch (subject) {
    case Subject::kText:
      return "TEXT";
    case Subject::kNotice:
      return Tr("the notice");
    case Subject::kResult:
      return Tr("the result");
    case Subject::kImportedPlace:
      return Tr("its place");
  }
  return "TEXT";
}

}  // namespace

std::string Explain(const codec::CodecError& error, std::string_view input, Subject subject) {
  const codec::CodecErrorWords words = codec::WordsOf(error, input);
  const std::string_view name = NameOf(subject);
  switch (error.kind) {
    case codec::CodecError::Kind::kInvalidUtf8:
      if (words.byte.empty()) {
        return Fill(Tr("{1} is not valid UTF-8 (it ends in the middle of the character at offset "
                       "{2})"),
                    {name, words.offset});
      }
      return Fill(Tr("{1} is not valid UTF-8 (byte {2} at offset {3})"),
                  {name, words.byte, words.offset});
    case codec::CodecError::Kind::kInvalidGbk:
      if (words.byte.empty()) {
        return Fill(Tr("{1} is not valid GBK (it ends in the middle of the character at offset "
                       "{2})"),
                    {name, words.offset});
      }
      return Fill(Tr("{1} is not valid GBK (byte {2} at offset {3})"),
                  {name, words.byte, words.offset});
    case codec::CodecError::Kind::kNotInGbk:
      return Fill(Tr("{1} holds the character \"{2}\" (U+{3}) that GBK cannot write"),
                  {name, words.character, words.code_point});
    case codec::CodecError::Kind::kNoConverter:
      break;
  }
  return codec::Describe(error, input, name);
}

}  // namespace guishudi::cli
