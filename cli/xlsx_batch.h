// query ... --format xlsx: the answers in a workbook on standard output.
#pragma once

#include "cli/io.h"
#include "cli/options.h"
#include "core/file/data_file.h"

namespace guishudi::cli {

// Answers as the batch does (a TEXT as a batch of that one line), its rows
// those of --format csv, and writes them as one xlsx workbook
// (xlsx_sheet.h) to standard output once every line is answered: the rows
// go through a scratch file as TSV, so memory stays the batch's. Refused
// (status 2) when standard output is a terminal, or the build has no
// libxlsxwriter.
[[nodiscard]] int AnswerAsXlsx(const Options& options, DataFile& db, const Io& io);

}  // namespace guishudi::cli
