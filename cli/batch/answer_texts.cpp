#include "cli/batch/answer_texts.h"

#include "cli/batch/json.h"
#include "codec/encoding_rules.h"

namespace guishudi::cli {

using codec::Conversion;

using codec::Describe;

bool AnswerTexts::AppendUtf8(std::string_view gbk, std::string& out) {
  if (decoder_.Append(gbk, out)) return true;
  const Conversion utf8 = codec_.GbkToUtf8(gbk);
  if (!utf8.ok()) return false;
  out.append(utf8.bytes);
  return true;
}

void AnswerTexts::AppendUtf8Lossy(std::string_view gbk, std::string& out) {
  if (AppendUtf8(gbk, out)) return;
  // Character by character: one that converts alone is kept.
  std::size_t at = 0;
  while (at < gbk.size()) {
    const std::size_t width = codec::GbkCharacterWidth(gbk[at]);
    if (at + width <= gbk.size() && AppendUtf8(gbk.substr(at, width), out)) {
      at += width;
    } else if (AppendUtf8(gbk.substr(at, 1), out)) {
      ++at;
    } else {
      out.append("\xef\xbf\xbd");
      ++at;
    }
  }
}

void AnswerTexts::AppendGbkLossy(std::string_view utf8, std::string& out) const {
  while (!utf8.empty()) {
    const Conversion gbk = codec_.Utf8ToGbk(utf8);
    if (gbk.ok()) {
      out.append(gbk.bytes);
      return;
    }
    const std::size_t bad = gbk.error->offset;
    out.append(codec_.Utf8ToGbk(utf8.substr(0, bad)).bytes);
    out.push_back('?');
    const std::size_t size = codec::Utf8CharacterSize(utf8.substr(bad));
    utf8.remove_prefix(bad + (size == 0 ? 1 : size));
  }
}

std::size_t AnswerTexts::PieceSize(std::string_view text) {
  constexpr std::size_t kPieceBytes = 32 << 10;
  if (text.size() <= kPieceBytes) return text.size();
  const std::size_t line_end = text.find('\n', kPieceBytes - 1);
  return line_end == std::string_view::npos ? text.size() : line_end + 1;
}

std::string AnswerTexts::Unshowable(const QueryAnswer& answer) const {
  const QueryOutcome outcome = answer.Outcome();
  const Conversion utf8 = codec_.GbkToUtf8(outcome.text);
  if (utf8.ok()) return "the result is not valid GBK";
  return Describe(*utf8.error, outcome.text, "the result");
}

std::optional<AnswerTexts::AroundNumber> AnswerTexts::NumberLineAround() {
  const NumberLineParts parts = MobileNumberLineParts();
  AroundNumber around;
  if (!AppendUtf8(parts.before, around.before) || !AppendUtf8(parts.after, around.after)) {
    return std::nullopt;
  }
  return around;
}

}  // namespace guishudi::cli
