#include <cerrno>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>

#include "cli/batch/budget.h"
#include "cli/batch/csv.h"
#include "cli/batch/tsv.h"
#include "cli/exchange.h"
#include "cli/export_table.h"
#include "cli/prefix_table.h"
#include "cli/program_dir.h"
#include "cli/query_texts.h"
#include "cli/scratch_directory.h"
#include "cli/standard_streams.h"
#include "cli/xlsx_sheet.h"
#include "codec/gbk_codec.h"
#include "core/file/data_file.h"
#include "core/file/file_names.h"
#include "core/file/output_file.h"
#include "core/query/common_notices.h"
#include "core/query/query.h"
#include "i18n/translate.h"

namespace guishudi::cli {
namespace {

// The row as the format writes it: CSV as the batch's (RFC 4180, CR LF),
// TSV as a warehouse's text table (tsv.h, LF); xlsx's rows are TSV on the
// way to the workbook.
void AppendRow(std::string& out, BatchFormat format, const auto& fields) {
  const bool tsv = format != BatchFormat::kCsv;
  bool first = true;
  for (const auto& field : fields) {
    if (!first) out.push_back(tsv ? '\t' : ',');
    first = false;
    if (tsv) {
      AppendTsvField(out, field);
    } else {
      AppendCsvField(out, field);
    }
  }
  out.append(tsv ? "\n" : "\r\n");
}

// Where the bytes of the table go: standard output, or a file made whole
// beside FILE.
class TableOutput {
 public:
  TableOutput(const Options& options, const Io& io)
      : io_(io),
        to_stdout_(options.path == "-"),
        file_(options.path + std::string(files::kTempSuffix), nullptr, std::size_t{1} << 20) {}

  [[nodiscard]] FileError Open() { return to_stdout_ ? FileError{} : file_.Open(); }

  // Buffered: the bytes go out in large pieces.
  [[nodiscard]] FileError Append(std::string& bytes) {
    FileError e;
    if (to_stdout_) {
      if (!io_.out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        e = {FileError::Kind::kWrite, EIO};
      }
    } else {
      e = file_.Append(bytes);
    }
    bytes.clear();
    return e;
  }

  [[nodiscard]] FileError Commit(const std::string& path) {
    if (to_stdout_) return io_.out.flush() ? FileError{} : FileError{FileError::Kind::kWrite, EIO};
    return file_.CommitAs(path);
  }

 private:
  const Io& io_;
  bool to_stdout_;
  OutputFile file_;
};

// Where the rows go: straight to the output, or for xlsx into a scratch
// file, from which the workbook is made and copied to the output at the
// end.
class TableRows {
 public:
  TableRows(const Options& options, const Io& io) : format_(options.format), output_(options, io) {}

  // Why the rows cannot go anywhere, or nothing.
  [[nodiscard]] std::optional<std::string> Open(const std::string& path) {
    if (format_ == BatchFormat::kXlsx) {
      if (!XlsxAvailable()) return std::string(kNoXlsx);
      if (!scratch_.ok()) return std::string(Tr("cannot make a temporary directory"));
      rows_file_.open(scratch_.File("rows.tsv"), std::ios::binary);
      if (!rows_file_) return std::string(Tr("cannot make a temporary file"));
    }
    if (const FileError e = output_.Open(); !e.ok()) {
      return Fill(Tr("cannot write {1}: {2}"), {path, Reason(e)});
    }
    return std::nullopt;
  }

  [[nodiscard]] FileError Append(std::string& rows) {
    if (format_ != BatchFormat::kXlsx) return output_.Append(rows);
    rows_file_.write(rows.data(), static_cast<std::streamsize>(rows.size()));
    rows.clear();
    return rows_file_ ? FileError{} : FileError{FileError::Kind::kWrite, ENOSPC};
  }

  // The reason when the workbook could not be made (the output is then
  // left as it was); a failed write of the output in written.
  [[nodiscard]] std::optional<std::string> Commit(const std::string& path, FileError& written) {
    if (format_ == BatchFormat::kXlsx) {
      rows_file_.close();
      const std::string book = scratch_.File("table.xlsx");
      const XlsxOutcome made =
          TsvToXlsx(scratch_.File("rows.tsv"), kTableColumnNames, "prefixes", book);
      if (!made.error.empty()) return made.error;
      written = CopyInto(book);
      if (!written.ok()) return std::nullopt;
    }
    written = output_.Commit(path);
    return std::nullopt;
  }

 private:
  // The workbook's bytes, in large pieces, to the output.
  FileError CopyInto(const std::string& book) {
    std::ifstream in(book, std::ios::binary);
    std::string piece(std::size_t{1} << 20, '\0');
    while (in) {
      in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
      std::string part = piece.substr(0, static_cast<std::size_t>(in.gcount()));
      if (const FileError e = output_.Append(part); !e.ok()) return e;
    }
    return in.bad() ? FileError{FileError::Kind::kRead, EIO} : FileError{};
  }

  BatchFormat format_;
  TableOutput output_;
  ScratchDirectory scratch_;
  std::ofstream rows_file_;
};

}  // namespace

int RunExportTable(const Options& options, const Io& io) {
  const std::optional<std::string> dir = ProgramDir(options, io);
  if (!dir) return kExitNotice;
  const auto refuse = [&](const std::string& why) { return RefuseExport(io, why); };
  std::optional<DataFile> opened = OpenToExport(options, io, *dir);
  if (!opened) return kExitNoDatabase;
  DataFile& db = *opened;

  const bool to_stdout = options.path == "-";
  if (!to_stdout) {
    const PathKind kind = KindOfPath(options.path);
    if (kind != PathKind::kAbsent && kind != PathKind::kRegularFile) {
      return refuse(Fill(Tr("{1} is there and not a regular file"), {options.path}));
    }
    if (kind == PathKind::kRegularFile && !options.force) {
      return refuse(Fill(Tr("{1} is there; --force replaces it"), {options.path}));
    }
  }

  // Every prefix is asked: one read of the file spares a read for each,
  // as the batch does.
  static_cast<void>(db.ReadIntoMemory(BatchBudget::kDatabase));

  if (to_stdout && options.format == BatchFormat::kXlsx && IsTerminal(io.out_fd)) {
    return refuse(
        Tr("an xlsx workbook is a file, not text for a terminal: give FILE, or send "
           "standard output to a file (> prefixes.xlsx)"));
  }
  TableRows output(options, io);
  if (const std::optional<std::string> why = output.Open(options.path)) return refuse(*why);
  std::string rows;
  // The workbook writes its header of its own.
  if (options.format != BatchFormat::kXlsx) AppendRow(rows, options.format, kTableColumnNames);
  std::size_t count = 0;
  FileError written;
  const TableFault fault = EachTableRow(db, [&](const TableRow& row) {
    AppendRow(rows, options.format, row);
    ++count;
    if (rows.size() >= (std::size_t{1} << 20)) written = output.Append(rows);
    return written.ok();
  });
  if (fault.notice) {
    const codec::Conversion text = codec::GbkToUtf8(NoticeLine(*fault.notice));
    return refuse(text.ok() ? text.bytes : std::string("the database cannot be read"));
  }
  if (fault.unshowable_prefix != 0) {
    return refuse(Fill(Tr("the texts of prefix {1} are not valid GBK"),
                       {std::to_string(fault.unshowable_prefix)}));
  }
  if (written.ok()) written = output.Append(rows);
  if (written.ok()) {
    if (const std::optional<std::string> why = output.Commit(options.path, written)) {
      return refuse(*why);
    }
  }
  if (!written.ok()) {
    io.err << kProgram << Fill(Tr("cannot write {1}: {2}"), {options.path, Reason(written)})
           << "\n";
    return to_stdout ? kExitCannotWrite : kExitNotice;
  }
  if (!to_stdout) {
    io.out << Fill(Tr("wrote {1}: {2} prefixes"), {options.path, std::to_string(count)}) << "\n";
  }
  return kExitAnswer;
}

}  // namespace guishudi::cli
