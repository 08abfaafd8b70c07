#include "cli/commands.h"

#include <cerrno>
#include <istream>
#include <optional>
#include <ostream>
#include <string>

#include "cli/batch/batch.h"
#include "cli/codec_messages.h"
#include "cli/exchange.h"
#include "cli/export_table.h"
#include "cli/help_texts.h"
#include "cli/notice_hints.h"
#include "cli/options.h"
#include "cli/program_dir.h"
#include "cli/query_texts.h"
#include "cli/xlsx_batch.h"
#include "codec/gbk_codec.h"
#include "core/convert/converter.h"
#include "core/convert/converter_notices.h"
#include "core/file/data_file.h"
#include "core/file/file.h"
#include "core/file/file_names.h"
#include "core/file/window_lock.h"
#include "core/format/gbk_texts.h"
#include "core/query/query.h"
#include "i18n/translate.h"

namespace guishudi::cli {

using codec::Conversion;
using codec::GbkToUtf8;
using codec::Utf8ToGbk;

namespace {

// One of the window's texts as this run shows it: the GBK bytes themselves
// with --raw, otherwise their UTF-8 form.
Conversion Shown(const Options& options, std::string_view gbk) {
  if (options.raw) return {std::string(gbk), std::nullopt};
  return GbkToUtf8(gbk);
}

// The directory a command works on, as the notices' second lines name it.
std::optional<WorkDir> FindWorkDir(const Options& options, const Io& io) {
  std::optional<std::string> dir = ProgramDir(options, io);
  if (!dir) return std::nullopt;
  return WorkDir{std::move(*dir), options.dir.has_value()};
}

// Writes a notice of the window's on stream as one line, and after it the
// line of the command line's own that it may need.
// False when the notice has no form to show (--raw shows it).
bool ShowNotice(const Options& options, const Io& io, std::ostream& stream, const Notice& notice,
                const WorkDir& dir) {
  const std::string gbk = NoticeLine(notice);
  const Conversion line = Shown(options, gbk);
  if (!line.ok()) {
    io.err << kProgram << Explain(*line.error, gbk, Subject::kNotice) << Tr("; --raw shows it")
           << "\n";
    return false;
  }
  stream << line.bytes << "\n" << std::flush;
  if (const std::optional<std::string> hint = NoticeHint(notice, dir); hint && !options.raw) {
    stream << kProgram << *hint << "\n" << std::flush;
  }
  return true;
}

// Opens address.dat as the window does at start-up, with a shared lock:
// queries only read, so any number of them may run at once and beside the
// window, while a conversion, which holds it exclusively, keeps them out.
// The window stays silent when it cannot open it; a command line has to
// say why it gave no answer, so this reports it.
std::optional<DataFile> OpenDatabase(const Options& options, const Io& io, const WorkDir& dir) {
  RemoveConversionLeftovers(dir.path);
  const std::string path = dir.path + std::string(files::kDatabase);
  DataFile db = DataFile::Open(path, DataFile::Lock::kShared);
  if (db.Usable()) return db;

  // The program's own words, always in UTF-8: they travel with a path,
  // which the file system gives in UTF-8.
  Options utf8 = options;
  utf8.raw = false;
  if (db.HeldElsewhere()) {
    static_cast<void>(ShowNotice(utf8, io, io.err, DatabaseInUseNotice(), dir));
    return std::nullopt;
  }
  // Opening says why it failed: anything but a missing name means a file
  // is there that cannot be used, and making one is no help.
  const int code = db.OpenError().code;
  if (code == ENOENT || code == ENOTDIR) {
    static_cast<void>(ShowNotice(utf8, io, io.err, MissingDatabaseNotice(), dir));
  } else {
    io.err << GbkToUtf8(MissingDatabaseNotice().text).bytes << "\n"
           << kProgram
           << Fill(Tr("{1} exists but cannot be opened: {2}"), {path, Reason(db.OpenError())})
           << "\n";
  }
  return std::nullopt;
}

// The TEXT of a single query as GBK, or nothing (the message written) when
// it cannot be converted.
std::optional<std::string> QueryInput(const Options& options, const Io& io) {
  if (options.raw) return std::string(CutToInputField(options.text));
  Conversion gbk = Utf8ToGbk(options.text);
  if (!gbk.ok()) {
    io.err << kProgram << Explain(*gbk.error, options.text, Subject::kText) << "\n";
    return std::nullopt;
  }
  return std::string(CutToInputField(gbk.bytes));
}

// A single query in a batch's format: the batch's answer to it as one line.
int QueryFormatted(const Options& options, const Io& io) {
  const std::optional<WorkDir> dir = FindWorkDir(options, io);
  if (!dir) return kExitNoDatabase;
  std::optional<DataFile> db = OpenDatabase(options, io, *dir);
  if (!db) return kExitNoDatabase;
  if (options.format == BatchFormat::kXlsx) return AnswerAsXlsx(options, *db, io);
  return AnswerText(options, *db, io);
}

int QueryOne(const Options& options, const Io& io) {
  const std::optional<std::string> input = QueryInput(options, io);
  if (!input) return kExitUsage;
  const std::optional<WorkDir> dir = FindWorkDir(options, io);
  if (!dir) return kExitNoDatabase;
  const std::optional<DataFile> db = OpenDatabase(options, io, *dir);
  if (!db) return kExitNoDatabase;

  const QueryOutcome outcome = RunQuery(*db, options.mode, *input, options.strict);
  switch (outcome.kind) {
    case QueryOutcome::Kind::kNothing:
      // Only an unusable database gives nothing, and that was ruled out.
      io.err << kProgram << Tr("the query gave no answer") << "\n";
      return kExitNoDatabase;
    case QueryOutcome::Kind::kNotice:
      return ShowNotice(options, io, io.err, outcome.notice, *dir) ? kExitNotice : kExitUnshowable;
    case QueryOutcome::Kind::kResult:
      break;
  }
  const Conversion text = Shown(options, outcome.text);
  if (!text.ok()) {
    io.err << kProgram << Explain(*text.error, outcome.text, Subject::kResult)
           << Tr("; --raw shows it") << "\n";
    return kExitUnshowable;
  }
  if (options.raw) {
    io.out << text.bytes;
    return kExitAnswer;
  }
  // Only a text that ends without a line break (the no-match text) gets one,
  // so that a terminal prompt starts on a line of its own.
  std::string shown = text.bytes;
  SystemLineEnds(shown);
  io.out << shown;
  if (!shown.ends_with('\n')) io.out << '\n';
  return kExitAnswer;
}

int QueryBatch(const Options& options, const Io& io) {
  const std::optional<WorkDir> dir = FindWorkDir(options, io);
  if (!dir) return kExitNoDatabase;
  std::optional<DataFile> db = OpenDatabase(options, io, *dir);
  if (!db) return kExitNoDatabase;
  if (options.format == BatchFormat::kXlsx) return AnswerAsXlsx(options, *db, io);
  return RunBatch(options, *db, io);
}

int Convert(const Options& options, const Io& io) {
  const std::optional<WorkDir> dir = FindWorkDir(options, io);
  if (!dir) return kExitNotice;
  // A system install's program directory is root's: the conversion could
  // only fail there at its first file, so the user is told at once what
  // works instead.
  if (!DirectoryWritable(dir->path)) {
    io.err << kProgram
           << Fill(Tr("cannot convert in {1}: this directory may not be written (a system "
                      "install's belongs to root). Convert in a directory of yours instead: "
                      "'guishudi-cli export sources DIR' writes the sources there, then "
                      "'guishudi-cli --dir DIR convert'; or run this with the rights {1} needs."),
                   {dir->path})
           << "\n";
    return kExitNotice;
  }
  // The converter closes this handle and reopens it, as the window's is.
  // Exclusive: a writer's, refused while anyone reads.
  DataFile db =
      DataFile::Open(dir->path + std::string(files::kDatabase), DataFile::Lock::kExclusive);
  const NoticeSink show = [&](const Notice& notice) {
    // The success notice carries the information icon; the others are
    // complaints and go where complaints go.
    std::ostream& stream = notice.icon == NoticeIcon::kInformation ? io.out : io.err;
    static_cast<void>(ShowNotice(options, io, stream, notice, *dir));
  };
  // Nor while a window runs in DIR, even one without a database, which
  // holds no lock on the file: told as the converter tells a database held
  // by another program, and held to the end, so that no window starts
  // meanwhile.
  WindowLock window;
  if (window.HoldAsWriter(dir->path).kind == FileError::Kind::kInUse) {
    show(FileErrorNotice(files::kDatabase, {FileError::Kind::kInUse, EWOULDBLOCK}));
    return kExitNotice;
  }
  // The converter gives exactly one notice whatever happens, so a failure
  // has already been told.
  const ConvertResult result = ConvertDatabase(dir->path, db, show);
  return result == ConvertResult::kConverted ? kExitAnswer : kExitNotice;
}

}  // namespace

int Main(std::span<const std::string_view> args, const Io& io) {
  const ParsedArguments parsed = ParseArguments(args);
  if (!parsed.options) {
    io.err << kProgram << parsed.error << "\n"
           << UsageText() << Tr("Run 'guishudi-cli --help' for more.") << "\n";
    return kExitUsage;
  }
  const Options& options = *parsed.options;
  int status = kExitUsage;
  switch (options.command) {
    case Command::kHelp:
      io.out << HelpText(options.help);
      status = kExitAnswer;
      break;
    case Command::kVersion:
      io.out << VersionText();
      status = kExitAnswer;
      break;
    case Command::kQuery:
      if (options.batch) {
        status = QueryBatch(options, io);
      } else if (options.formatted) {
        status = QueryFormatted(options, io);
      } else {
        status = QueryOne(options, io);
      }
      break;
    case Command::kConvert:
      status = Convert(options, io);
      break;
    case Command::kImport:
      status = RunImport(options, io);
      break;
    case Command::kExportSources:
    case Command::kExportPhoneDat:
      status = RunExport(options, io);
      break;
    case Command::kExportTable:
      status = RunExportTable(options, io);
      break;
  }
  // What went to standard output must have got there: an answer lost to a
  // full disk is not an answer.
  if (!io.out.flush()) {
    io.err << kProgram << Tr("cannot write to standard output") << "\n";
    return kExitCannotWrite;
  }
  return status;
}

}  // namespace guishudi::cli
