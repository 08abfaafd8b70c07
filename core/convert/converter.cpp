#include "core/convert/converter.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <optional>
#include <thread>
#include <vector>

#include "core/convert/converter_notices.h"
#include "core/convert/source_parser.h"
#include "core/convert/source_reader.h"
#include "core/file/file_names.h"
#include "core/file/output_file.h"
#include "core/format/address_extension.h"
#include "core/format/address_format.h"
#include "core/format/extension_texts.h"
#include "core/format/gbk_texts.h"
#include "core/format/little_endian.h"
#include "core/query/common_notices.h"
#include "core/query/extension_reader.h"

namespace guishudi {
namespace {

// The prefix texts come back from the scratch file in blocks of this size.
constexpr std::size_t kCopyBlockSize = std::size_t{1} << 20;

// A file operation that failed, with the (GBK) name of the file it was on.
struct Failure {
  std::string_view file;
  FileError error;
};

void Show(const NoticeSink& show, const Notice& notice) {
  if (show) show(notice);
}

// Reads and parses one source a line at a time: never held whole.
template <typename Parser>
auto LoadSource(const std::string& path, const FileCallGate& gate) {
  Parser parser;
  const SourceReading reading = ReadSourceFile(
      path, &gate,
      [&](std::size_t number, std::string_view line) { return parser.Take(number, line); });
  return std::move(parser).Finish(reading);
}

// N, R and the prefix index: everything before the first prefix text.
std::string IndexBytes(const PrefixSource& prefixes) {
  const auto count = static_cast<std::uint32_t>(prefixes.ends.size());
  const auto first_text = static_cast<std::uint32_t>(format::FirstPrefixTextOffset(count));
  std::string bytes(first_text, '\0');
  char* p = bytes.data();
  EncodeFixed32(p, static_cast<std::int32_t>(count));
  EncodeFixed32(p + format::kRegionOffsetOffset,
                static_cast<std::int32_t>(first_text + prefixes.texts.size()));
  std::uint32_t start = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    EncodeFixed32(p + format::IndexEntryOffset(i), static_cast<std::int32_t>(first_text + start));
    start = prefixes.ends[i];
  }
  EncodeFixed32(p + format::IndexEntryOffset(count), static_cast<std::int32_t>(first_text + start));
  return bytes;
}

// A failure of one of the files, or nothing when e is fine.
std::optional<Failure> On(std::string_view file, const FileError& e) {
  if (e.ok()) return std::nullopt;
  return Failure{file, e};
}

// The prefix texts into the scratch file, flushed: the index, which needs
// all their sizes, goes first into the database.
std::optional<Failure> StagePrefixTexts(OutputFile& scratch, const PrefixSource& prefixes) {
  if (auto f = On(files::kScratch, scratch.Append(prefixes.texts))) return f;
  return On(files::kScratch, scratch.Flush());
}

// N, R and the prefix index.
std::optional<Failure> WritePrefixIndex(OutputFile& temp, const PrefixSource& prefixes) {
  return On(files::kDatabaseTemp, temp.Append(IndexBytes(prefixes)));
}

// The prefix texts, back from the scratch file in large blocks. What comes
// back must be what went in: a database is never built from bytes the
// sources did not give.
std::optional<Failure> CopyPrefixTexts(const OutputFile& scratch, OutputFile& temp,
                                       const PrefixSource& prefixes) {
  std::vector<char> block(std::min(kCopyBlockSize, prefixes.texts.size()));
  for (std::size_t done = 0; done < prefixes.texts.size();) {
    const std::size_t n = std::min(block.size(), prefixes.texts.size() - done);
    const std::span<char> part(block.data(), n);
    if (auto f = On(files::kScratch, scratch.ReadAt(static_cast<std::int64_t>(done), part))) {
      return f;
    }
    if (std::memcmp(part.data(), prefixes.texts.data() + done, n) != 0) {
      return Failure{files::kScratch, FileError::kDamaged};  // told as a failed read
    }
    if (auto f = On(files::kDatabaseTemp, temp.Append({part.data(), n}))) return f;
    done += n;
  }
  return std::nullopt;
}

// M and the region records.
std::optional<Failure> WriteRegionSection(OutputFile& temp, const RegionSource& regions) {
  std::array<char, format::kRegionCountSize> region_count{};
  EncodeFixed32(region_count.data(), regions.count);
  if (auto f = On(files::kDatabaseTemp, temp.Append({region_count.data(), region_count.size()}))) {
    return f;
  }
  return On(files::kDatabaseTemp, temp.Append(regions.records));
}

// The extension, after everything a reader of the plain layout reads,
// which stays byte for byte what it is without it.
std::optional<Failure> WriteExtension(OutputFile& temp, const PrefixSource& prefixes,
                                      const RegionSource& regions,
                                      const format::ExtensionBuilder& extension) {
  const std::int64_t region_offset =
      format::FirstPrefixTextOffset(static_cast<std::int64_t>(prefixes.ends.size())) +
      static_cast<std::int64_t>(prefixes.texts.size());
  const std::int64_t start = format::ExtensionStart(region_offset, regions.count);
  return On(files::kDatabaseTemp, temp.Append(extension.Encode(start)));
}

// Writes the new database beside the old one and renames it into place.
// Whatever happens, the scratch and temporary files it made are gone on
// return; one that another program holds is left to that program.
std::optional<Failure> WriteDatabase(const std::string& app_dir, const PrefixSource& prefixes,
                                     const RegionSource& regions,
                                     const format::ExtensionBuilder* extension,
                                     const ConvertOptions& options) {
  const std::string database = app_dir + std::string(files::kDatabase);
  // Nobody may open the old database while it is being replaced.
  FileLock old_database;
  if (const FileError e = old_database.Acquire(database); !e.ok()) {
    return Failure{files::kDatabase, e};
  }

  OutputFile temp(app_dir + std::string(files::kDatabaseTemp), &options.allow_call,
                  options.write_buffer_size);
  OutputFile scratch(app_dir + std::string(files::kScratch), &options.allow_call,
                     options.write_buffer_size);
  if (auto f = On(files::kDatabaseTemp, temp.Open())) return f;
  if (auto f = On(files::kScratch, scratch.Open())) return f;

  if (auto f = StagePrefixTexts(scratch, prefixes)) return f;
  if (auto f = WritePrefixIndex(temp, prefixes)) return f;
  if (options.pause.count() > 0) std::this_thread::sleep_for(options.pause);
  if (auto f = CopyPrefixTexts(scratch, temp, prefixes)) return f;
  if (auto f = WriteRegionSection(temp, regions)) return f;
  if (extension) {
    if (auto f = WriteExtension(temp, prefixes, regions, *extension)) return f;
  }

  // On Windows another program can open the old database from here to the
  // rename; the rename then fails and leaves the old one as it was.
  old_database.ReleaseForReplace();
  const FileError committed = temp.CommitAs(database);
  if (committed.kind == FileError::Kind::kReplace) return Failure{files::kDatabase, committed};
  return On(files::kDatabaseTemp, committed);
}

// How a conversion ended, and the one notice that says so.
struct Outcome {
  ConvertResult result = ConvertResult::kFailed;
  Notice notice;
};

Outcome Refused(Notice notice) { return {ConvertResult::kRefused, std::move(notice)}; }

// Everything but the notice and the reopening. Sets reopen once
// data_handle has been closed.
Outcome Convert(const std::string& app_dir, DataFile& data_handle, const ConvertOptions& options,
                bool& reopen) {
  const std::string region_path = FindRegionSource(app_dir);
  if (region_path.empty()) {
    return Refused(MissingRegionSourceNotice());
  }
  const std::string prefix_path = app_dir + std::string(files::kPrefixSource);
  if (!FileExists(prefix_path)) {
    return Refused(MissingPrefixSourceNotice());
  }

  // The sources are read and checked in full before anything is touched,
  // so a malformed one costs the user nothing.
  const PrefixSource prefixes = LoadSource<PrefixSourceParser>(prefix_path, options.allow_call);
  if (!prefixes.fault.ok()) return Refused(SourceFaultNotice(files::kPrefixSource, prefixes.fault));
  const RegionSource regions = LoadSource<RegionSourceParser>(region_path, options.allow_call);
  if (!regions.fault.ok()) {
    return Refused(SourceFaultNotice(files::kRegionSourceGbk, regions.fault));
  }
  // The third source is optional: without it the database is exactly the
  // plain one. A name that is there but leads nowhere (a link to a file
  // that is gone) is read, and refused as unreadable: taken for no file,
  // it would lose every number the old database's extension answers.
  const std::string extension_path = app_dir + std::string(files::kExtensionSource);
  std::optional<ExtensionSource> extension;
  if (NameExists(extension_path)) {
    extension = LoadSource<ExtensionSourceParser>(extension_path, options.allow_call);
    if (!extension->fault.ok()) {
      return Refused(SourceFaultNotice(files::kExtensionSource, extension->fault));
    }
  }

  // Without the third source the new database answers less than an old
  // one with an extension did: the success notice says so, and why.
  const bool extension_lost = !extension && data_handle.Usable() && [&] {
    const ExtensionProbe probe = ProbeExtension(data_handle);
    return probe.status.ok() && probe.present;
  }();

  data_handle.Close();
  reopen = true;
  if (const std::optional<Failure> failure = WriteDatabase(
          app_dir, prefixes, regions, extension ? &extension->extension : nullptr, options)) {
    return {ConvertResult::kFailed, FileErrorNotice(failure->file, failure->error)};
  }
  std::string text(gbk::kConvertedText);
  if (extension_lost) text += gbk::kConvertedWithoutExtensionText;
  return {ConvertResult::kConverted,
          {std::move(text), std::string(gbk::kConvertedCaption), NoticeIcon::kInformation}};
}

// The database opened again as at start-up, with the lock it had. Between
// the rename and this, a query of the command line may have opened the new
// file and hold it for a moment, which keeps out an exclusive holder: a new
// database is waited for a little before it is given up.
DataFile Reopen(const std::string& path, DataFile::Lock lock, bool is_new,
                const std::function<void()>& between_attempts) {
  constexpr int kAttempts = 50;
  constexpr std::chrono::milliseconds kWait{20};
  for (int attempt = 1;; ++attempt) {
    DataFile db = DataFile::Open(path, lock);
    if (!is_new || !db.HeldElsewhere() || attempt == kAttempts) return db;
    if (between_attempts) {
      between_attempts();
    } else {
      std::this_thread::sleep_for(kWait);
    }
  }
}

}  // namespace

std::string FindRegionSource(const std::string& app_dir) {
  for (std::string_view name : {files::kRegionSource, files::kRegionSourceGbk}) {
    std::string path = app_dir + std::string(name);
    if (FileExists(path)) return path;
  }
  return {};
}

ConvertResult ConvertDatabase(const std::string& app_dir, DataFile& data_handle,
                              const NoticeSink& show, const ConvertOptions& options) {
  bool reopen = false;
  Outcome outcome;
  // Taken before anything is looked at, without the test's gate, whose
  // calls are the conversion's own; given back before the notice, which a
  // window shows as a box that may stay open a long time.
  WriterLock writer;
  if (!options.held_writer_lock && writer.Hold(app_dir).kind == FileError::Kind::kInUse) {
    Show(show, AnotherWriterNotice());
    return ConvertResult::kRefused;
  }
  try {
    outcome = Convert(app_dir, data_handle, options, reopen);
  } catch (const std::bad_alloc&) {
    // Memory is bounded whatever the sources hold, but a process may be
    // given less than that; what was written is removed on the way out.
    outcome = {ConvertResult::kFailed, OutOfMemoryNotice()};
  }
  writer.Release();
  Show(show, outcome.notice);
  if (reopen) {
    data_handle =
        Reopen(app_dir + std::string(files::kDatabase), data_handle.lock(),
               outcome.result == ConvertResult::kConverted, options.between_reopen_attempts);
  }
  return outcome.result;
}

void RemoveConversionLeftovers(const std::string& app_dir) {
  RemoveAbandonedFile(app_dir + std::string(files::kScratch));
  RemoveAbandonedFile(app_dir + std::string(files::kDatabaseTemp));
  // The lock of a writer that was killed; a living writer's stays.
  RemoveAbandonedFile(app_dir + std::string(files::kWriterLock));
  // An import, or an export into the program directory, killed while it
  // wrote a source leaves it under its temporary name.
  for (const std::string_view source :
       {files::kPrefixSource, files::kExtensionSource, files::kRegionSource}) {
    RemoveAbandonedFile(app_dir + std::string(source) + std::string(files::kTempSuffix));
  }
}

}  // namespace guishudi
