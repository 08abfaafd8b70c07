#include <ostream>
#include <string>

#include "cli/batch/csv.h"
#include "cli/batch/tsv.h"
#include "cli/exchange.h"
#include "cli/export_table.h"
#include "cli/prefix_table.h"
#include "cli/program_dir.h"
#include "cli/query_texts.h"
#include "cli/translate.h"
#include "codec/gbk_codec.h"
#include "core/file/data_file.h"
#include "core/file/file_names.h"
#include "core/file/output_file.h"
#include "core/query/common_notices.h"
#include "core/query/query.h"

namespace guishudi::cli {
namespace {

// The row as the format writes it: CSV as the batch's (RFC 4180, CR LF),
// TSV as a warehouse's text table (tsv.h, LF).
void AppendRow(std::string& out, BatchFormat format, const auto& fields) {
  const bool tsv = format == BatchFormat::kTsv;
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

// Where the rows go: standard output, or a file made whole beside FILE.
class TableOutput {
 public:
  TableOutput(const Options& options, const Io& io)
      : io_(io),
        to_stdout_(options.path == "-"),
        file_(options.path + std::string(files::kTempSuffix), nullptr, std::size_t{1} << 20) {}

  [[nodiscard]] FileError Open() { return to_stdout_ ? FileError{} : file_.Open(); }

  // Buffered: the rows go out in large pieces.
  [[nodiscard]] FileError Append(std::string& rows) {
    FileError e;
    if (to_stdout_) {
      if (!io_.out.write(rows.data(), static_cast<std::streamsize>(rows.size()))) {
        e = {FileError::Kind::kWrite, EIO};
      }
    } else {
      e = file_.Append(rows);
    }
    rows.clear();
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

}  // namespace

int RunExportTable(const Options& options, const Io& io) {
  const std::optional<std::string> dir = ProgramDir(options, io);
  if (!dir) return kExitNotice;
  const auto refuse = [&](const std::string& why) {
    io.err << kProgram << Fill(Tr("not exported: {1}"), {why}) << "\n";
    return kExitNotice;
  };
  const std::string database_path = *dir + std::string(files::kDatabase);
  const DataFile db = DataFile::Open(database_path, DataFile::Lock::kShared);
  if (!db.Usable()) {
    const Notice notice = db.HeldElsewhere() ? DatabaseInUseNotice() : MissingDatabaseNotice();
    const codec::Conversion text = codec::GbkToUtf8(notice.text);
    io.err << (text.ok() ? text.bytes : std::string("no usable address.dat")) << " ("
           << database_path << ")\n";
    return kExitNoDatabase;
  }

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

  TableOutput output(options, io);
  if (const FileError e = output.Open(); !e.ok()) {
    return refuse(Fill(Tr("cannot write {1}: {2}"), {options.path, Reason(e)}));
  }
  std::string rows;
  AppendRow(rows, options.format, kTableColumnNames);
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
  if (written.ok()) written = output.Commit(options.path);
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
