#include "cli/query_texts.h"

#include "core/format/gbk_texts.h"

namespace guishudi::cli {

std::string NoticeLine(const Notice& notice) {
  if (notice.plain()) return notice.text;
  std::string line = notice.caption;
  line.append(gbk::kFullWidthColon).append(notice.text);
  return line;
}

void SystemLineEnds(std::string& text, std::size_t from) {
  if constexpr (kWindowsLineEnds) return;
  // The window's texts hold a CR only before an LF: the line end it draws.
  std::size_t to = text.find('\r', from);
  if (to == std::string::npos) return;
  for (std::size_t at = to; at < text.size(); ++at) {
    if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') continue;
    text[to++] = text[at];
  }
  text.resize(to);
}

}  // namespace guishudi::cli
