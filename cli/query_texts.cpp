#include "cli/query_texts.h"

#include "core/format/gbk_texts.h"

namespace guishudi::cli {

std::string NoticeLine(const Notice& notice) {
  if (notice.plain()) return notice.text;
  std::string line = notice.caption;
  line.append(gbk::kFullWidthColon).append(notice.text);
  return line;
}

}  // namespace guishudi::cli
