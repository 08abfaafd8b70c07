// export table FILE: the database as one row a prefix, for a warehouse.
#pragma once

#include "cli/io.h"
#include "cli/options.h"

namespace guishudi::cli {

// Writes the table of every prefix (prefix_table.h) to options.path, in
// options.format (CSV or TSV, with a header line), or to standard output
// for "-". A file there is replaced only with --force, and never through a
// link or over anything but a regular file; the file is written under a
// temporary name beside it and renamed into place once whole. Exit status
// 0 when written, 1 when refused or a write failed, 3 without a usable
// database.
[[nodiscard]] int RunExportTable(const Options& options, const Io& io);

}  // namespace guishudi::cli
