#include "cli/commands.h"

#include <algorithm>
#include <istream>
#include <optional>
#include <ostream>
#include <string>

#include "cli/json.h"
#include "cli/options.h"
#include "codec/gbk_codec.h"
#include "core/converter.h"
#include "core/data_file.h"
#include "core/file_names.h"
#include "core/gbk_texts.h"
#include "core/query.h"

namespace guishudi::cli {

using codec::CodecError;
using codec::Conversion;
using codec::Describe;
using codec::GbkCodec;
using codec::GbkToUtf8;
using codec::Utf8ToGbk;

namespace {

constexpr std::string_view kProgram = "guishudi-cli: ";

// A notice as one line of GBK: the text alone, or caption, "：" and text.
std::string NoticeLine(const Notice& notice) {
  if (notice.plain()) return notice.text;
  std::string line = notice.caption;
  line.append(gbk::kFullWidthColon).append(notice.text);
  return line;
}

// One of the window's texts as this run shows it: the GBK bytes themselves
// with --raw, otherwise their UTF-8 form.
Conversion Shown(const Options& options, std::string_view gbk) {
  if (options.raw) return {std::string(gbk), std::nullopt};
  return GbkToUtf8(gbk);
}

std::optional<std::string> AppDir(const Options& options) {
  if (options.dir) return options.dir;
  return ResolveAppDir();
}

// Opens address.dat as the window does at start-up, but with a shared
// lock: queries only read, so any number of them may run at once, while
// the window and the converter, which hold it exclusively, still keep them
// out. The window stays silent when it cannot open it; a command line has
// to say why it gave no answer, so this reports it.
std::optional<DataFile> OpenDatabase(const Options& options, const Io& io) {
  const std::optional<std::string> dir = AppDir(options);
  if (!dir) {
    io.err << kProgram << "cannot tell the directory of this program; give it with --dir\n";
    return std::nullopt;
  }
  RemoveConversionLeftovers(*dir);
  const std::string path = *dir + std::string(files::kDatabase);
  DataFile db = DataFile::Open(path, DataFile::Lock::kShared);
  if (db.Usable()) return db;

  // The program's own words, always in UTF-8: they travel with a path,
  // which the file system gives in UTF-8.
  if (db.HeldElsewhere()) {
    const Conversion in_use = GbkToUtf8(DatabaseInUseNotice().text);
    io.err << (in_use.ok() ? in_use.bytes : std::string("address.dat is in use")) << " (" << path
           << ")\n";
    return std::nullopt;
  }
  const Conversion missing = GbkToUtf8(MissingDatabaseNotice().text);
  io.err << (missing.ok() ? missing.bytes : std::string("address.dat is missing")) << " (" << path
         << ")\n";
  if (FileExists(path)) {
    io.err << kProgram << path
           << " exists but cannot be opened: it is not a readable regular file\n";
  }
  return std::nullopt;
}

// The TEXT of a single query as GBK, or nothing (the message written) when
// it cannot be converted.
std::optional<std::string> QueryInput(const Options& options, const Io& io) {
  if (options.raw) return std::string(CutToInputField(options.text));
  Conversion gbk = Utf8ToGbk(options.text);
  if (!gbk.ok()) {
    io.err << kProgram << Describe(*gbk.error, options.text, "TEXT") << "\n";
    return std::nullopt;
  }
  return std::string(CutToInputField(gbk.bytes));
}

int QueryOne(const Options& options, const Io& io) {
  const std::optional<std::string> input = QueryInput(options, io);
  if (!input) return kExitUsage;
  const std::optional<DataFile> db = OpenDatabase(options, io);
  if (!db) return kExitNoDatabase;

  const QueryOutcome outcome = RunQuery(*db, options.mode, *input, options.strict);
  switch (outcome.kind) {
    case QueryOutcome::Kind::kNothing:
      // Only an unusable database gives nothing, and that was ruled out.
      io.err << kProgram << "the query gave no answer\n";
      return kExitNoDatabase;
    case QueryOutcome::Kind::kNotice: {
      const std::string gbk = NoticeLine(outcome.notice);
      const Conversion line = Shown(options, gbk);
      if (!line.ok()) {
        io.err << kProgram << Describe(*line.error, gbk, "the notice") << "; --raw shows it\n";
        return kExitUnshowable;
      }
      io.err << line.bytes << "\n";
      return kExitNotice;
    }
    case QueryOutcome::Kind::kResult:
      break;
  }
  const Conversion text = Shown(options, outcome.text);
  if (!text.ok()) {
    io.err << kProgram << Describe(*text.error, outcome.text, "the result") << "; --raw shows it\n";
    return kExitUnshowable;
  }
  io.out << text.bytes;
  // The window's lines end in CR LF, kept as they are; only a text that ends
  // without a line break (the no-match text) gets a '\n', so that a terminal
  // prompt starts on a line of its own. --raw adds nothing at all.
  if (!options.raw && !text.bytes.ends_with('\n')) io.out << '\n';
  return kExitAnswer;
}

// One batch answer as a JSON object. "kind" is "result" or "notice" for the
// query's own outcomes, "none" when the query gave nothing, and "error" when
// the line could not be asked or the answer not shown: then "text" says why.
// "caption" is null unless a notice has one; "input" is null only when the
// line itself cannot be written as UTF-8.
//
// The batch holds the database for its whole run, so its session reads the
// region section once and keeps what it found; the converters stay open.
struct Batch {
  QuerySession session;
  GbkCodec codec;
};

std::string AnswerObject(std::optional<std::string> input, std::string_view kind, std::string text,
                         std::optional<std::string> caption) {
  return JsonObject({{"input", std::move(input)},
                     {"kind", std::string(kind)},
                     {"text", std::move(text)},
                     {"caption", std::move(caption)}});
}

// A line of input as the query's GBK text and as "input" shows it, or the
// error answer for a line that cannot be asked.
struct LineInput {
  std::string gbk;
  std::optional<std::string> shown;
  std::optional<std::string> error_answer;
};

LineInput ReadLineInput(const Batch& batch, const Options& options, const std::string& line) {
  LineInput input;
  if (options.raw) {
    Conversion utf8 = batch.codec.GbkToUtf8(line);
    if (!utf8.ok()) {
      input.error_answer = AnswerObject(
          std::nullopt, "error", Describe(*utf8.error, line, "the input line"), std::nullopt);
      return input;
    }
    input.gbk = line;
    input.shown = std::move(utf8.bytes);
  } else {
    Conversion converted = batch.codec.Utf8ToGbk(line);
    if (!converted.ok()) {
      // Valid UTF-8 with a character GBK lacks can still be shown as input.
      const bool showable = converted.error->kind == CodecError::Kind::kNotInGbk;
      input.error_answer =
          AnswerObject(showable ? std::optional(line) : std::nullopt, "error",
                       Describe(*converted.error, line, "the input line"), std::nullopt);
      return input;
    }
    input.gbk = std::move(converted.bytes);
    input.shown = line;
  }
  input.gbk.resize(CutToInputField(input.gbk).size());
  return input;
}

std::string AnswerLine(Batch& batch, const Options& options, const std::string& line) {
  LineInput input = ReadLineInput(batch, options, line);
  if (input.error_answer) return std::move(*input.error_answer);

  const QueryOutcome outcome = batch.session.Run(options.mode, input.gbk, options.strict);
  switch (outcome.kind) {
    case QueryOutcome::Kind::kNothing:
      return AnswerObject(input.shown, "none", "", std::nullopt);
    case QueryOutcome::Kind::kNotice: {
      const Conversion text = batch.codec.GbkToUtf8(outcome.notice.text);
      const Conversion caption = batch.codec.GbkToUtf8(outcome.notice.caption);
      if (!text.ok() || !caption.ok()) {
        return AnswerObject(input.shown, "error", "the notice is not valid GBK", std::nullopt);
      }
      return AnswerObject(input.shown, "notice", text.bytes,
                          outcome.notice.plain() ? std::nullopt : std::optional(caption.bytes));
    }
    case QueryOutcome::Kind::kResult:
      break;
  }
  const Conversion text = batch.codec.GbkToUtf8(outcome.text);
  if (!text.ok()) {
    return AnswerObject(input.shown, "error", Describe(*text.error, outcome.text, "the result"),
                        std::nullopt);
  }
  return AnswerObject(input.shown, "result", text.bytes, std::nullopt);
}

int QueryBatch(const Options& options, const Io& io) {
  const std::optional<DataFile> db = OpenDatabase(options, io);
  if (!db) return kExitNoDatabase;
  Batch batch{QuerySession(*db), GbkCodec()};
  // Reading a line would otherwise flush the output first, each time; the
  // flushes below are the ones a batch needs.
  std::ostream* const tied = io.in.tie(nullptr);
  std::string line;
  while (std::getline(io.in, line)) {
    if (line.ends_with('\r')) line.pop_back();
    io.out << AnswerLine(batch, options, line) << '\n';
    // Flushed whenever no further line is waiting, so that a program feeding
    // lines one at a time gets each answer as soon as it is made, while a
    // file of many lines is answered in large writes.
    if (io.in.rdbuf()->in_avail() <= 0) io.out << std::flush;
  }
  io.out << std::flush;
  io.in.tie(tied);
  return kExitAnswer;
}

int Convert(const Options& options, const Io& io) {
  const std::optional<std::string> dir = AppDir(options);
  if (!dir) {
    io.err << kProgram << "cannot tell the directory of this program; give it with --dir\n";
    return kExitNotice;
  }
  // The converter closes this handle and reopens it, as the window's is.
  DataFile db = DataFile::Open(*dir + std::string(files::kDatabase));
  const NoticeSink show = [&](const Notice& notice) {
    // The success notice carries the information icon; the others are
    // complaints and go where complaints go.
    std::ostream& stream = notice.icon == NoticeIcon::kInformation ? io.out : io.err;
    const std::string gbk = NoticeLine(notice);
    const Conversion line = Shown(options, gbk);
    if (line.ok()) {
      stream << line.bytes << "\n" << std::flush;
    } else {
      io.err << kProgram << Describe(*line.error, gbk, "a notice") << "\n";
    }
  };
  // The converter gives exactly one notice whatever happens, so a failure
  // has already been told.
  const ConvertResult result = ConvertDatabase(*dir, db, show);
  return result == ConvertResult::kConverted ? kExitAnswer : kExitNotice;
}

}  // namespace

int Main(std::span<const std::string_view> args, const Io& io) {
  const ParsedArguments parsed = ParseArguments(args);
  if (!parsed.options) {
    io.err << kProgram << parsed.error << "\n"
           << UsageText() << "Run 'guishudi-cli --help' for more.\n";
    return kExitUsage;
  }
  const Options& options = *parsed.options;
  switch (options.command) {
    case Command::kHelp:
      io.out << HelpText();
      return kExitAnswer;
    case Command::kQuery:
      return options.batch ? QueryBatch(options, io) : QueryOne(options, io);
    case Command::kConvert:
      return Convert(options, io);
  }
  return kExitUsage;
}

}  // namespace guishudi::cli
