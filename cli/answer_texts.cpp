#include "cli/answer_texts.h"

#include "cli/json.h"

namespace guishudi::cli {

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
    const std::size_t width = static_cast<unsigned char>(gbk[at]) >= 0x81 ? 2 : 1;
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
    const std::size_t size = Utf8CharacterSize(utf8.substr(bad));
    utf8.remove_prefix(bad + (size == 0 ? 1 : size));
  }
}

std::string AnswerTexts::Unshowable(const QueryAnswer& answer) const {
  const QueryOutcome outcome = answer.Outcome();
  const Conversion utf8 = codec_.GbkToUtf8(outcome.text);
  if (utf8.ok()) return "the result is not valid GBK";
  return Describe(*utf8.error, outcome.text, "the result");
}

}  // namespace guishudi::cli
