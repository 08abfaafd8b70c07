// How the command line shows a notice on one line: shared by the single
// query, the conversion and the batch.
#pragma once

#include <string>

#include "core/format/notice.h"

namespace guishudi::cli {

// A notice as one line of GBK: the text alone, or caption, "：" and text.
[[nodiscard]] std::string NoticeLine(const Notice& notice);

}  // namespace guishudi::cli
