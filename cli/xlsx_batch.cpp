#include "cli/xlsx_batch.h"

#include <cstdio>
#include <fstream>
#include <ostream>
#include <string>

#include "cli/batch/batch.h"
#include "cli/batch/rows.h"
#include "cli/scratch_directory.h"
#include "cli/standard_streams.h"
#include "cli/xlsx_sheet.h"
#include "i18n/translate.h"

namespace guishudi::cli {
namespace {

// The file at path to fd, in large pieces; false with error set when a
// write failed.
bool CopyToOutput(const std::string& path, int fd, int& error) {
  std::ifstream in(path, std::ios::binary);
  std::string piece(std::size_t{1} << 20, '\0');
  while (in) {
    in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
    const auto got = static_cast<std::size_t>(in.gcount());
    if (got != 0 && !WriteOutput(fd, std::string_view(piece.data(), got), error)) return false;
  }
  if (in.bad()) error = EIO;
  return !in.bad();
}

}  // namespace

int AnswerAsXlsx(const Options& options, DataFile& db, const Io& io) {
  if (!XlsxAvailable()) {
    io.err << kProgram << kNoXlsx << "\n";
    return kExitUsage;
  }
  if (IsTerminal(io.out_fd)) {
    io.err << kProgram
           << Tr("an xlsx workbook is a file, not text for a terminal: send standard output to a "
                 "file (> answers.xlsx)")
           << "\n";
    return kExitUsage;
  }
  const ScratchDirectory scratch;
  const std::string rows_path = scratch.File("answers.tsv");
  std::FILE* rows = scratch.ok() ? std::fopen(rows_path.c_str(), "wb") : nullptr;
  if (rows == nullptr) {
    io.err << kProgram << Tr("cannot make a temporary file") << "\n";
    return kExitCannotWrite;
  }
  // The CSV's rows, as TSV, which reads back field for field.
  Options tsv = options;
  tsv.format = BatchFormat::kTsv;
  Io to_rows = io;
  to_rows.out_fd = fileno(rows);
  const int status = options.batch ? RunBatch(tsv, db, to_rows) : AnswerText(tsv, db, to_rows);
  std::fclose(rows);
  // A batch whose input failed part-way has answered the lines before.
  if (status != kExitAnswer && status != kExitCannotRead) return status;

  const std::string book = scratch.File("answers.xlsx");
  const XlsxOutcome made = TsvToXlsx(rows_path, kCsvColumnNames, "answers", book);
  if (!made.error.empty()) {
    io.err << kProgram << Fill(Tr("cannot make the workbook: {1}"), {made.error}) << "\n";
    return kExitCannotWrite;
  }
  if (made.cut_cells != 0) {
    io.err << kProgram
           << Fill(Tr("{1} fields longer than a cell holds (32767 characters) were cut"),
                   {std::to_string(made.cut_cells)})
           << "\n";
  }
  int error = 0;
  if (!CopyToOutput(book, io.out_fd, error)) {
    io.err << kProgram << Tr("cannot write to standard output") << "\n";
    return kExitCannotWrite;
  }
  return status;
}

}  // namespace guishudi::cli
