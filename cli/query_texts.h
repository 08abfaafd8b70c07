// How the command line shows a notice on one line: shared by the single
// query, the conversion and the batch.
#pragma once

#include <cstddef>
#include <string>

#include "core/format/notice.h"

namespace guishudi::cli {

// A notice as one line of GBK: the text alone, or caption, "：" and text.
[[nodiscard]] std::string NoticeLine(const Notice& notice);

// The window's text, converted to UTF-8, as a terminal or a script of this
// system reads it: its CR LF line ends as LF on Linux, where a CR would stay
// in every line a script takes from it; as they are on Windows. --raw skips
// this: there the bytes are the window's own.
// SystemLineEnds changes text from byte `from` on, in place.
#ifdef _WIN32
inline constexpr bool kWindowsLineEnds = true;
#else
inline constexpr bool kWindowsLineEnds = false;
#endif
void SystemLineEnds(std::string& text, std::size_t from = 0);

}  // namespace guishudi::cli
