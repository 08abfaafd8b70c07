// Loading a GBK source text whole and cutting it into lines, by the line
// rules of the converter's sources. The converter itself reads them in
// bounded pieces (source_reader.h); this is for a text already in memory.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/file/file_call.h"
#include "core/file/file_error.h"

namespace guishudi {

// The whole content of the file at path, or nothing when it cannot be read
// (no permission, not a regular file, an I/O error); error, when given,
// then says why. gate, when given, is asked before every read.
[[nodiscard]] std::optional<std::string> ReadWholeFile(const std::string& path,
                                                       const FileCallGate* gate = nullptr,
                                                       FileError* error = nullptr);

// The lines of text, without their line ends. A line ends at CR LF, at a
// lone LF or at a lone CR, so LF followed by CR ends two lines, the second
// empty. A last line without a line end still counts; a text that ends with
// a line end has no empty line after it. A zero byte ends the text: nothing
// after it is read. The views point into text.
[[nodiscard]] std::vector<std::string_view> SplitLines(std::string_view text);

}  // namespace guishudi
