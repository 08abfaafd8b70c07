// guishudi-cli's import of a phone.dat file and its exports: data people
// already have brought in, and this project's data given back in forms
// others read.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cli/io.h"
#include "cli/options.h"
#include "core/convert/converter.h"
#include "core/file/data_file.h"
#include "core/file/file_error.h"

namespace guishudi::cli {

// import FILE: checks FILE in full, writes DIR/address.txt and
// DIR/address_ext.txt from it and converts as convert does, keeping the
// database it replaces under a dated name; a report on standard output
// (and in --report FILE). Refused, with DIR exactly as it was, when FILE
// is damaged, DIR has no usable region file, the database is in use,
// another import or conversion runs in DIR, the report cannot be written,
// or, without --force, sources of the user's that differ would be replaced
// (with it they are renamed with a dated suffix) or FILE would answer less
// than the database it replaces. Anything that fails after the first
// change puts every change back.
[[nodiscard]] int RunImport(const Options& options, const Io& io);
// The same with the conversion's options, whose gate (a test seam) is
// asked before every file call of the whole import.
[[nodiscard]] int RunImport(const Options& options, const Io& io, const ConvertOptions& seams);

// export sources OUTDIR and export phone.dat FILE.
[[nodiscard]] int RunExport(const Options& options, const Io& io);

// The database an export reads, in DIR, opened as every reader opens it;
// nothing, after the window's notice and the command line's line with the
// real path on standard error, when there is none to read.
[[nodiscard]] std::optional<DataFile> OpenToExport(const Options& options, const Io& io,
                                                   const std::string& dir);

// Writes why an export did not happen and gives the status it ends with.
int RefuseExport(const Io& io, const std::string& why);

// The time now (UTC) in a strftime format, for names and versions that
// carry their date.
[[nodiscard]] std::string UtcNow(const char* format);

// A name beside path that nothing has yet, for a file of the user's that is
// set aside: path with the time (UTC) appended, and a number where that is
// taken too.
[[nodiscard]] std::string DatedName(const std::string& path);
// The time now as DatedName dates names.
[[nodiscard]] std::string DateStamp();

// Writes bytes to path through a new file beside it, renamed over path only
// once every byte is on the disk: a failure leaves path as it was.
[[nodiscard]] FileError WriteFileSafely(const std::string& path, std::string_view bytes);

// The system's reason for a file error, in English.
[[nodiscard]] std::string Reason(const FileError& error);

}  // namespace guishudi::cli
