#include "cli/query_texts.h"

#include <algorithm>

#include "core/gbk_texts.h"
#include "core/query.h"

namespace guishudi::cli {

std::string NoticeLine(const Notice& notice) {
  if (notice.plain()) return notice.text;
  std::string line = notice.caption;
  line.append(gbk::kFullWidthColon).append(notice.text);
  return line;
}

std::string CutToInputField(std::string text) {
  if (text.size() <= kMaxInputSize) return text;  // whole characters or not, all of it fits
  std::size_t kept = 0;
  while (kept < text.size()) {
    const std::size_t width = static_cast<unsigned char>(text[kept]) >= 0x81 ? 2 : 1;
    if (kept + width > kMaxInputSize) break;
    kept += width;
  }
  text.resize(std::min(kept, text.size()));
  return text;
}

}  // namespace guishudi::cli
