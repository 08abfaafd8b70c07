// Reading a text source of the converter line by line, in bounded memory.
//
// A source is read twice, in pieces, never whole: once to tell its
// encoding (see source_encoding.h), once to cut it into lines and give
// each, as GBK, to the caller. Lines end as they always have: at CR LF, at
// a lone LF or at a lone CR (LF followed by CR ends two lines, the second
// empty); a last line without a line end still counts; a text that ends
// with a line end has no empty line after it. A zero byte ends the text:
// nothing after it is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/convert/source_fault.h"
#include "core/file/file_call.h"

namespace guishudi {

// No source is read that is larger than this. A full "address.txt" is
// 200000 lines of a few dozen bytes (some 8 MB); this leaves room for
// lines of over 300 bytes each, and keeps a conversion's memory and time
// small whatever file is put in a source's place.
inline constexpr std::int64_t kMaxSourceSize = std::int64_t{64} << 20;

// No line may be longer than this, blanks included: a line is held whole
// while it is read. A useful line is far shorter (the texts it gives are
// at most 99 bytes).
inline constexpr std::size_t kMaxSourceLineSize = 4096;

struct SourceReading {
  // kNone when every line was read and given; otherwise kUnreadable,
  // kTooLarge, kLineTooLong, kUtf16, kBadEncoding or kNotInGbk.
  SourceFault fault;
  // The line where a zero byte ended the text; 0 when none did.
  std::size_t zero_byte_line = 0;
};

// Receives each line, GBK, without its line end, with its number (from
// 1, the header), in order; false stops the reading. A line after the
// first that holds nothing but bytes of code 32 or less is not given: it
// is nothing once trimmed, and a source of millions of them should cost
// no more than their bytes.
using SourceLineSink = std::function<bool(std::size_t number, std::string_view line)>;

// Reads the file at path. It is opened without waiting, and refused as
// unreadable unless it is a regular file; gate, when given, is asked
// before every read.
[[nodiscard]] SourceReading ReadSourceFile(const std::string& path, const FileCallGate* gate,
                                           const SourceLineSink& take);

// The same rules over bytes already in memory.
[[nodiscard]] SourceReading ReadSourceText(std::string_view text, const SourceLineSink& take);

}  // namespace guishudi
