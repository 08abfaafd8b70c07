// guishudi-cli import: every check first, then the changes to the
// directory, each put back when a later one fails, then the report.
#include <algorithm>
#include <cerrno>
#include <optional>
#include <ostream>
#include <vector>

#include "cli/exchange.h"
#include "cli/import_report.h"
#include "cli/import_texts.h"
#include "cli/notice_hints.h"
#include "cli/program_dir.h"
#include "cli/query_texts.h"
#include "codec/gbk_codec.h"
#include "core/convert/converter.h"
#include "core/convert/converter_notices.h"
#include "core/convert/database_changes.h"
#include "core/convert/import_changes.h"
#include "core/convert/imported_file.h"
#include "core/convert/phone_dat_import.h"
#include "core/convert/source_parser.h"
#include "core/convert/source_reader.h"
#include "core/convert/stored_database.h"
#include "core/file/data_file.h"
#include "core/file/file.h"
#include "core/file/file_names.h"
#include "core/file/output_file.h"
#include "core/file/window_lock.h"
#include "core/file/writer_lock.h"
#include "core/format/phone_dat.h"
#include "core/format/prefix_slots.h"
#include "core/query/common_notices.h"
#include "i18n/translate.h"

namespace guishudi::cli {
namespace {

std::string Utf8(std::string_view gbk) {
  codec::Conversion utf8 = codec::GbkToUtf8(gbk);
  return utf8.ok() ? utf8.bytes : std::string(gbk);
}

// Why the import does not go on: told, with DIR as it was.
struct Refusal {
  std::string why;
};

// A source the import writes, and what stands under its name now.
struct Source {
  std::string_view name;
  std::string_view bytes;  // empty: the import writes none
  bool set_aside = false;  // the user's own is there and differs
  bool unchanged = false;  // already what the import writes: left as it is
};

// Everything the checks found, for the steps that change the directory.
struct Checked {
  std::string version;
  ImportedSources sources;
  std::optional<StoredDatabase> before;  // the readable database it replaces
  bool keep_database = false;            // a database is there, to be kept
  std::vector<Source> targets;
};

// The report's file: made beside its name at the start, so that a path
// that cannot be written is found before anything changes, and renamed
// over the name at the end. Never through a link, never over another file
// without --force.
std::optional<Refusal> OpenReport(const Options& options, const FileCallGate* gate,
                                  std::optional<OutputFile>& report) {
  if (!options.report) return std::nullopt;
  const std::string& path = *options.report;
  switch (KindOfPath(path)) {
    case PathKind::kAbsent:
      break;
    case PathKind::kRegularFile:
      if (options.force) break;
      return Refusal{Fill(Tr("the report {1} is there; --force replaces it"), {path})};
    case PathKind::kLink:
      return Refusal{
          Fill(Tr("the report {1} is a symbolic link, which is never written through"), {path})};
    default:
      return Refusal{Fill(Tr("the report {1} is there and not a regular file"), {path})};
  }
  report.emplace(path + std::string(files::kTempSuffix), gate, std::size_t{1} << 16);
  if (const FileError e = report->Open(); !e.ok()) {
    return Refusal{Fill(Tr("the report {1} cannot be written: {2}"), {path, Reason(e)})};
  }
  return std::nullopt;
}

// The region records the places are found in, from the user's region file.
std::optional<Refusal> ReadRegions(const std::string& dir, const FileCallGate* gate,
                                   RegionSource& regions) {
  const std::string path = FindRegionSource(dir);
  if (path.empty()) {
    // The default one lies beside the program, where the build and the
    // install put the default sources.
    const std::string beside = ResolveAppDir().value_or("") + std::string(files::kRegionSource);
    return Refusal{Fill(Tr("{1} has no {2}: the imported numbers take their regions from it; copy "
                           "the default one ({3}) or your own into {1}"),
                        {dir, files::kRegionSource, beside})};
  }
  RegionSourceParser parser;
  const SourceReading reading = ReadSourceFile(
      path, gate,
      [&](std::size_t number, std::string_view line) { return parser.Take(number, line); });
  regions = std::move(parser).Finish(reading);
  if (!regions.fault.ok()) {
    return Refusal{Utf8(NoticeLine(SourceFaultNotice(files::kRegionSourceGbk, regions.fault)))};
  }
  return std::nullopt;
}

// The file made into sources, every record checked.
std::optional<Refusal> MakeSources(const std::string& path, const ImportedFile& file,
                                   const RegionSource& regions, Checked& checked,
                                   std::size_t& entries) {
  const phone_dat::Reading reading = phone_dat::Read(file.bytes());
  if (!reading.fault.ok()) return Refusal{path + ": " + Describe(reading.fault)};
  const codec::GbkCodec codec;
  checked.sources = MakeImportedSources(reading, codec, regions.records);
  if (!checked.sources.fault.ok()) return Refusal{path + ": " + Describe(checked.sources.fault)};
  checked.version = std::string(reading.version);
  entries = reading.entry_count;
  return std::nullopt;
}

// The conversion would fail on a database another program holds, and a
// window running in DIR keeps writers out for as long as it runs.
std::optional<Refusal> CheckDatabaseFree(const std::string& dir, WindowLock& window) {
  const std::string path = dir + std::string(files::kDatabase);
  FileLock probe;
  if (const FileError e = probe.Acquire(path); !e.ok()) {
    if (e.kind == FileError::Kind::kInUse) return Refusal{Utf8(DatabaseInUseNotice().text)};
    return Refusal{Fill(Tr("{1} cannot be replaced: {2}"), {path, Reason(e)})};
  }
  if (window.HoldAsWriter(dir).kind == FileError::Kind::kInUse) {
    return Refusal{Utf8(DatabaseInUseNotice().text)};
  }
  return std::nullopt;
}

// The database the import replaces: read to compare and to be kept.
std::optional<Refusal> ReadOldDatabase(const Options& options, const std::string& dir,
                                       Checked& checked) {
  const std::string path = dir + std::string(files::kDatabase);
  if (!NameExists(path)) return std::nullopt;
  FileBytes old = ReadFileBytes(path, kMaxStoredDatabaseSize);
  if (!old.status.ok()) {
    if (options.force) return std::nullopt;
    return Refusal{Fill(Tr("{1} cannot be read to be kept: {2}; --force imports without keeping "
                           "it"),
                        {path, Reason(old.status)})};
  }
  checked.keep_database = true;
  checked.before = ParseStoredDatabase(std::move(old.bytes));
  // Damaged: kept all the same (read again then), compared with nothing.
  if (!checked.before->status.ok()) checked.before.reset();
  return std::nullopt;
}

// Calls visit(prefix, slot) for every prefix of 130-199, rising.
template <typename Visit>
void ForEachSlot(Visit&& visit) {
  for (std::int32_t prefix = format::kFirstPrefix; prefix < format::kEndPrefix; ++prefix) {
    visit(prefix, static_cast<std::size_t>(*format::PrefixSlot(prefix)));
  }
}

// The prefixes of each block the old database answers and the new one
// would not, as "145 (10000), 199 (2345)".
std::string DroppedBlocks(const std::vector<bool>& before, const std::vector<bool>& now,
                          std::int64_t& dropped) {
  std::array<std::int64_t, kBlockCount> per_block{};
  dropped = 0;
  ForEachSlot([&](std::int32_t prefix, std::size_t slot) {
    if (!before[slot] || now[slot]) return;
    ++dropped;
    ++per_block[static_cast<std::size_t>(prefix / 10000 - kFirstBlock)];
  });
  std::string blocks;
  for (std::size_t b = 0; b < per_block.size(); ++b) {
    if (per_block[b] == 0) continue;
    blocks += (blocks.empty() ? "" : ", ") + std::to_string(kFirstBlock + static_cast<int>(b)) +
              " (" + std::to_string(per_block[b]) + ")";
  }
  return blocks;
}

// A file that answers less than it should: no entries, no prefix of
// 130-199, fewer prefixes than the database it replaces, or one that stops
// short of prefixes that database answers (a download cut on an entry's
// edge reads as a whole, shorter file). --force imports it all the same.
std::optional<Refusal> CheckAnswersEnough(const Checked& checked, std::size_t entries) {
  const ImportedSources& sources = checked.sources;
  if (entries == 0)
    return Refusal{Tr("it has no entries: it answers no number; --force imports it")};
  if (sources.outside == static_cast<std::int64_t>(entries)) {
    return Refusal{Fill(Tr("none of its {1} prefixes is in 130-199; --force imports it"),
                        {std::to_string(entries)})};
  }
  if (!checked.before) return std::nullopt;
  const std::vector<bool> before = AnsweredSlots(*checked.before);
  const auto old_count = static_cast<std::int64_t>(std::count(before.begin(), before.end(), true));
  std::int64_t dropped = 0;
  const std::string blocks = DroppedBlocks(before, sources.answers, dropped);
  if (sources.answered < old_count) {
    return Refusal{Fill(Tr("it answers {1} prefixes, fewer than the {2} of the database it "
                           "replaces: it would drop {3} of them, from blocks {4}; a cut download "
                           "or a file of another kind? --force imports it"),
                        {std::to_string(sources.answered), std::to_string(old_count),
                         std::to_string(dropped), blocks})};
  }
  // The last prefix the file lists, against those the database answers
  // above it.
  std::int32_t last = 0;
  ForEachSlot([&](std::int32_t prefix, std::size_t slot) {
    if (sources.answers[slot]) last = prefix;
  });
  std::int64_t above = 0;
  ForEachSlot([&](std::int32_t prefix, std::size_t slot) {
    if (before[slot] && prefix > last) ++above;
  });
  if (above > 0) {
    return Refusal{Fill(Tr("it ends at prefix {1}, and the database it replaces answers {2} "
                           "prefixes above that: a cut download? --force imports it"),
                        {std::to_string(last), std::to_string(above)})};
  }
  return std::nullopt;
}

// What stands at each source's name against the bytes the import writes.
std::optional<Refusal> CompareSources(const Options& options, const std::string& dir,
                                      Checked& checked) {
  std::string differing;
  int count = 0;
  for (const auto& [name, bytes] :
       {std::pair{files::kPrefixSource, std::string_view(checked.sources.prefix_source)},
        std::pair{files::kExtensionSource, std::string_view(checked.sources.extension_source)}}) {
    const std::string path = dir + std::string(name);
    Source source{name, bytes, false, false};
    const PathKind kind = KindOfPath(path);
    if (kind == PathKind::kRegularFile) {
      const FileBytes now = ReadFileBytes(path, kMaxSourceSize);
      // Already what the import writes, as when the same file is imported
      // again: left as it is, which spares writing it.
      source.unchanged = now.status.ok() && now.bytes == bytes;
    }
    source.set_aside = kind != PathKind::kAbsent && !source.unchanged;
    if (source.set_aside) {
      differing += (differing.empty() ? "" : " and ") + path;
      ++count;
    }
    checked.targets.push_back(source);
  }
  if (count > 0 && !options.force) {
    return Refusal{differing + (count == 1 ? " differs" : " differ") +
                   " from what the import would write; --force keeps " +
                   (count == 1 ? "it" : "them") + " under a dated name and imports"};
  }
  return std::nullopt;
}

// Every check, in an order that reads each file once; nothing in DIR
// changes until all of them passed.
std::optional<Refusal> Check(const Options& options, const std::string& dir,
                             const FileCallGate* gate, WindowLock& window, ImportedFile& file,
                             Checked& checked) {
  file = ImportedFile::Read(options.path, phone_dat::kMaxFileSize, gate);
  if (!file.status().ok()) return Refusal{WhyUnreadable(options.path, file.status())};
  std::size_t entries = 0;
  {
    RegionSource regions;
    if (auto refusal = ReadRegions(dir, gate, regions)) return refusal;
    if (auto refusal = MakeSources(options.path, file, regions, checked, entries)) return refusal;
  }
  file.DropBytes();
  if (auto refusal = CheckDatabaseFree(dir, window)) return refusal;
  if (auto refusal = ReadOldDatabase(options, dir, checked)) return refusal;
  if (!options.force) {
    if (auto refusal = CheckAnswersEnough(checked, entries)) return refusal;
  }
  return CompareSources(options, dir, checked);
}

// Every change put back after why, told with it: the directory as it was,
// or the one name that could not be put back.
int PutBack(const Io& io, ImportChanges& changes, const std::string& why) {
  const std::optional<ImportChanges::Stuck> stuck = changes.Undo();
  io.err << kProgram << why;
  if (stuck) {
    io.err << Fill(Tr("; and {1} could not be put back: {2}"), {stuck->path, Reason(stuck->error)});
  } else {
    io.err << Tr("; nothing changed");
  }
  io.err << "\n";
  return kExitNotice;
}

// The changes, each put back when a later one fails: the user's sources set
// aside, the old database kept, the new sources written, the conversion.
// Gives the status; on success the names kept are in kept.
int ChangeDirectory(const Io& io, const std::string& dir, const WriterLock& writer,
                    const ImportedFile& file, const std::string& path, Checked& checked,
                    const ConvertOptions& seams, ImportChanges& changes,
                    std::vector<std::string>& kept_lines, ImportOutcome& undo,
                    std::optional<StoredDatabase>& now) {
  std::string& kept_database = undo.kept_database;
  const auto fail = [&](const std::string& why) { return PutBack(io, changes, why); };
  for (const Source& source : checked.targets) {
    if (!source.set_aside) continue;
    std::string dated;
    if (const FileError e = changes.SetAside(source.name, dated); !e.ok()) {
      return fail(Fill(Tr("cannot rename {1}: {2}"), {dir + std::string(source.name), Reason(e)}));
    }
    kept_lines.push_back(Fill(Tr("kept {1} as {2}"), {dir + std::string(source.name), dated}));
    undo.kept_sources.emplace_back(dated, dir + std::string(source.name));
  }
  if (checked.keep_database) {
    const std::string database = dir + std::string(files::kDatabase);
    FileBytes damaged;
    if (!checked.before) damaged = ReadFileBytes(database, kMaxStoredDatabaseSize);
    const std::string_view bytes = checked.before ? checked.before->bytes : damaged.bytes;
    if (const FileError e = changes.Keep(files::kDatabase, bytes, kept_database); !e.ok()) {
      return fail(Fill(Tr("cannot keep {1}: {2}"), {database, Reason(e)}));
    }
  }
  for (Source& source : checked.targets) {
    if (source.unchanged || source.bytes.empty()) continue;
    if (const FileError e = changes.Write(source.name, source.bytes); !e.ok()) {
      return fail(Fill(Tr("cannot write {1}: {2}"), {dir + std::string(source.name), Reason(e)}));
    }
    if (!source.set_aside) undo.new_sources.push_back(dir + std::string(source.name));
  }
  // What the conversion needs no more is given back before it runs.
  checked.sources.prefix_source = std::string();
  checked.sources.extension_source = std::string();
  if (file.Changed()) {
    return fail(Fill(Tr("{1} was written by another program while it was imported"), {path}));
  }

  ConvertOptions convert = seams;
  convert.held_writer_lock = &writer;
  DataFile db = DataFile::Open(dir + std::string(files::kDatabase), DataFile::Lock::kShared);
  const NoticeSink show = [&](const Notice& notice) {
    std::ostream& stream = notice.icon == NoticeIcon::kInformation ? io.out : io.err;
    stream << Utf8(NoticeLine(notice)) << "\n";
    // The window's words speak of its own directory; the line after them
    // names the real one.
    if (const std::optional<std::string> hint = NoticeHint(notice, WorkDir{dir, true})) {
      stream << kProgram << *hint << "\n";
    }
    stream << std::flush;
  };
  if (ConvertDatabase(dir, db, show, convert) != ConvertResult::kConverted) {
    return fail(Tr("the conversion did not complete"));
  }
  changes.Replaced(files::kDatabase);
  now = ReadStoredDatabase(db);
  if (!now->status.ok()) {
    return fail(
        Fill(Tr("cannot read the new {1} for the report"), {dir + std::string(files::kDatabase)}));
  }
  if (checked.before && now->bytes == checked.before->bytes) {
    changes.DropKept();
    kept_database.clear();
  }
  return kExitAnswer;
}

}  // namespace

int RunImport(const Options& options, const Io& io) { return RunImport(options, io, {}); }

int RunImport(const Options& options, const Io& io, const ConvertOptions& seams) {
  const std::optional<std::string> dir = ProgramDir(options, io);
  if (!dir) return kExitNotice;
  const auto refuse = [&](const std::string& why) {
    io.err << kProgram << Fill(Tr("not imported, nothing changed: {1}"), {why}) << "\n";
    return kExitNotice;
  };
  const FileCallGate* gate = &seams.allow_call;

  // One writer at a time in DIR, from the first step to the last.
  WriterLock writer;
  if (writer.Hold(*dir).kind == FileError::Kind::kInUse) {
    return refuse(Fill(Tr("another import or conversion is running in {1}"), {*dir}));
  }
  std::optional<OutputFile> report_file;
  if (const std::optional<Refusal> refusal = OpenReport(options, gate, report_file)) {
    return refuse(refusal->why);
  }
  WindowLock window;
  ImportedFile file;
  Checked checked;
  if (const std::optional<Refusal> refusal = Check(options, *dir, gate, window, file, checked)) {
    return refuse(refusal->why);
  }

  // Until the report is written, every change can still be put back.
  ImportChanges changes(*dir, DateStamp(), gate);
  std::vector<std::string> kept_lines;
  ImportOutcome outcome;
  std::optional<StoredDatabase> now;
  const int status = ChangeDirectory(io, *dir, writer, file, options.path, checked, seams, changes,
                                     kept_lines, outcome, now);
  if (status != kExitAnswer) return status;

  const std::string database = *dir + std::string(files::kDatabase);
  const DatabaseChanges differences =
      CompareDatabases(checked.before ? &*checked.before : nullptr, *now);
  outcome.version = checked.version;
  outcome.sources = &checked.sources;
  outcome.changes = &differences;
  outcome.had_database = checked.before.has_value();
  outcome.database = database;
  const std::string report = ImportReport(outcome);
  if (report_file) {
    FileError e = report_file->Append(report);
    if (e.ok()) e = report_file->CommitAs(*options.report);
    if (!e.ok()) {
      return PutBack(
          io, changes,
          Fill(Tr("the report could not be written to {1}: {2}"), {*options.report, Reason(e)}));
    }
  }
  changes.KeepAll();
  for (const std::string& line : kept_lines) io.out << line << "\n";
  io.out << report;
  return kExitAnswer;
}

}  // namespace guishudi::cli
