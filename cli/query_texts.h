// How the command line turns what it asks and what it is told into text:
// the input field's cut and the one-line form of a notice. Shared by the
// single query and the batch.
#pragma once

#include <string>

#include "core/notice.h"

namespace guishudi::cli {

// A notice as one line of GBK: the text alone, or caption, "：" and text.
[[nodiscard]] std::string NoticeLine(const Notice& notice);

// The longest run of whole GBK characters of text that the window's input
// field would hold: it takes at most kMaxInputSize bytes and never half a
// character (a byte from 0x81 up leads a two-byte character).
[[nodiscard]] std::string CutToInputField(std::string text);

}  // namespace guishudi::cli
