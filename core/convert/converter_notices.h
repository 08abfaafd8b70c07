// The notices the converter gives when it cannot convert, made from the
// fault found in a source or the file operation that failed.
#pragma once

#include <string>
#include <string_view>

#include "core/convert/source_parser.h"
#include "core/file/output_file.h"
#include "core/format/notice.h"
#include "core/format/text.h"

namespace guishudi {

// Why a source named file_name (GBK) is refused. REQUIRES: !fault.ok().
[[nodiscard]] Notice SourceFaultNotice(std::string_view file_name, const SourceFault& fault);

// That the conversion failed at file_name (GBK), and that the old database
// was left as it was. REQUIRES: !error.ok().
[[nodiscard]] Notice FileErrorNotice(std::string_view file_name, const FileError& error);

// That the conversion ran out of memory, and that the old database was
// left as it was.
[[nodiscard]] Notice OutOfMemoryNotice();

// Another conversion or import holds the directory's writer lock: a plain
// notice, as for a database another program holds.
[[nodiscard]] Notice AnotherWriterNotice();

}  // namespace guishudi
