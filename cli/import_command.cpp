#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <ostream>
#include <sstream>
#include <vector>

#include "cli/exchange.h"
#include "cli/program_dir.h"
#include "cli/query_texts.h"
#include "cli/translate.h"
#include "codec/gbk_codec.h"
#include "core/convert/converter.h"
#include "core/convert/converter_notices.h"
#include "core/convert/database_changes.h"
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
#include "core/query/common_notices.h"

namespace guishudi::cli {
namespace {

std::string Utf8(std::string_view gbk) {
  codec::Conversion utf8 = codec::GbkToUtf8(gbk);
  return utf8.ok() ? utf8.bytes : std::string(gbk);
}

// Why the file cannot be imported, in one sentence.
std::string Describe(const phone_dat::Fault& fault) {
  using Kind = phone_dat::Fault::Kind;
  const std::string entry = "index entry " + std::to_string(fault.entry + 1) + " (at byte " +
                            std::to_string(fault.offset) + ")";
  switch (fault.kind) {
    case Kind::kNone:
      break;
    case Kind::kTooLarge:
      return "it is larger than 64 MiB (" + std::to_string(phone_dat::kMaxFileSize) + " bytes)";
    case Kind::kShorterThanHeader:
      return "it has " + std::to_string(fault.value) + " bytes, fewer than its 8-byte header";
    case Kind::kIndexOutsideFile:
      return "the offset of the first index entry, " + std::to_string(fault.value) +
             ", lies outside the file";
    case Kind::kIndexNotWhole:
      return "the " + std::to_string(fault.value) +
             " bytes from the first index entry on are not whole 9-byte entries";
    case Kind::kRecordNotEnded:
      return "the record at byte " + std::to_string(fault.offset) +
             " is not ended by a zero byte before the index";
    case Kind::kRecordTooFewFields:
      return "the record at byte " + std::to_string(fault.offset) +
             " has fewer than three '|' (province|city|postcode|area code)";
    case Kind::kRecordNotUtf8:
      return "the record at byte " + std::to_string(fault.offset) + " is not UTF-8";
    case Kind::kRecordOffsetOutside:
      return entry + " points to byte " + std::to_string(fault.value) + ", outside the records";
    case Kind::kRecordOffsetNotStart:
      return entry + " points to byte " + std::to_string(fault.value) +
             ", which is not the start of a record";
    case Kind::kPrefixNotRising:
      return entry + " has the prefix " + std::to_string(fault.value) +
             ", not above the one before it";
  }
  return "it is damaged";
}

std::string Describe(const ImportFault& fault) {
  const std::string where = "the record at byte " + std::to_string(fault.record_offset) +
                            " (prefix " + std::to_string(fault.prefix) + ")";
  switch (fault.kind) {
    case ImportFault::Kind::kNone:
      break;
    case ImportFault::Kind::kNotInGbk:
      return where + ": " + codec::Describe(fault.error, fault.name, "its place");
    case ImportFault::Kind::kUnusableName:
      return where + " has a name with '*' or a line break, which a source line cannot hold: \"" +
             fault.name + "\"";
    case ImportFault::Kind::kPlaceTooLong:
      return where +
             " has a place too long, with its card type, for the 99 bytes a prefix text "
             "holds: \"" +
             fault.name + "\"";
    case ImportFault::Kind::kTooMuchToHold:
      return Fill(Tr("it and the sources made of it would take {1} MiB, more than the {2} MiB an "
                     "import may hold: its records name more, and longer, places than any "
                     "phone.dat of today"),
                  {std::to_string((fault.held + (1 << 20) - 1) >> 20),
                   std::to_string(kMaxImportHeldBytes >> 20)});
  }
  return where + " cannot be imported";
}

// The region source under either of its names, or empty.
std::string FindRegionSource(const std::string& dir) {
  for (std::string_view name : {files::kRegionSource, files::kRegionSourceGbk}) {
    std::string path = dir + std::string(name);
    if (FileExists(path)) return path;
  }
  return {};
}

// A source of the user's that the import would replace by other bytes.
struct Replaced {
  std::string_view name;
  std::string path;
};

// What stands at path against the bytes the import would write there.
enum class Standing { kAbsent, kSame, kDiffers };
Standing Compare(const std::string& path, std::string_view bytes) {
  const PathKind kind = KindOfPath(path);
  if (kind == PathKind::kAbsent) return Standing::kAbsent;
  if (kind != PathKind::kRegularFile) return Standing::kDiffers;
  const FileBytes now = ReadFileBytes(path, kMaxSourceSize);
  return now.status.ok() && now.bytes == bytes ? Standing::kSame : Standing::kDiffers;
}

// The report's text, UTF-8.
std::string Report(std::string_view version, const ImportedSources& sources,
                   const StoredDatabase* before, const DatabaseChanges& changes) {
  std::ostringstream out;
  std::string shown;
  for (const char c : version) shown += (c >= 0x20 && c < 0x7F) ? c : '?';
  std::int64_t total = sources.outside;
  for (const std::int64_t n : sources.block_counts) total += n;
  out << "phone.dat version " << shown << ": " << total << " prefixes\n";
  out << "prefixes per block:";
  int shown_blocks = 0;
  for (std::size_t b = 0; b < sources.block_counts.size(); ++b) {
    if (sources.block_counts[b] == 0) continue;
    out << (shown_blocks++ % 6 == 0 ? "\n " : "") << "  " << (kFirstBlock + b) << " "
        << sources.block_counts[b];
  }
  out << "\n";
  if (sources.outside > 0) {
    out << "outside 1300000-1999999, not imported: " << sources.outside << " prefixes\n";
  }
  if (before) {
    out << "against the database it replaces: " << changes.places_added << " places added, "
        << changes.places_changed << " changed, " << changes.places_removed << " removed; "
        << changes.types_changed << " card types changed\n";
  } else {
    out << "no database was there before: every place is new\n";
  }
  out << "places whose city the region file does not list (their numbers answer with no "
         "regions): "
      << changes.places_without_region.size() << "\n";
  for (const auto& place : changes.places_without_region) {
    out << "  " << Utf8(place.place) << " (" << place.prefixes << " prefixes)\n";
  }
  return out.str();
}

// Everything the import does, once its checks are passed. Writes the
// sources, converts, and gives the exit status.
int WriteAndConvert(const Options& options, const Io& io, const std::string& dir,
                    const WriterLock& writer, ImportedSources sources,
                    const std::vector<Replaced>& replaced,
                    const std::vector<std::string_view>& unchanged, std::string version) {
  // Sources of the user's are set aside, never removed.
  for (const Replaced& r : replaced) {
    const std::string dated = DatedName(r.path);
    if (const FileError e = RenameFile(r.path, dated, nullptr); !e.ok()) {
      io.err << kProgram << "cannot rename " << r.path << ": " << Reason(e)
             << "; nothing was imported\n";
      return kExitNotice;
    }
    io.out << "kept " << r.path << " as " << dated << "\n";
  }
  for (const auto& [name, bytes] :
       {std::pair{files::kPrefixSource, std::string_view(sources.prefix_source)},
        std::pair{files::kExtensionSource, std::string_view(sources.extension_source)}}) {
    if (bytes.empty() || std::find(unchanged.begin(), unchanged.end(), name) != unchanged.end()) {
      continue;
    }
    const std::string path = dir + std::string(name);
    if (const FileError e = WriteFileSafely(path, bytes); !e.ok()) {
      io.err << kProgram << "cannot write " << path << ": " << Reason(e) << "\n";
      return kExitNotice;
    }
  }
  // What the conversion needs no more is given back before it runs.
  sources.prefix_source = std::string();
  sources.extension_source = std::string();

  const std::string database_path = dir + std::string(files::kDatabase);
  std::optional<StoredDatabase> before;
  {
    const DataFile old = DataFile::Open(database_path, DataFile::Lock::kShared);
    if (old.Usable()) {
      before = ReadStoredDatabase(old);
      if (!before->status.ok()) before.reset();
    }
  }

  DataFile db = DataFile::Open(database_path);
  const NoticeSink show = [&](const Notice& notice) {
    std::ostream& stream = notice.icon == NoticeIcon::kInformation ? io.out : io.err;
    stream << Utf8(NoticeLine(notice)) << "\n" << std::flush;
  };
  ConvertOptions convert;
  convert.held_writer_lock = &writer;
  if (ConvertDatabase(dir, db, show, convert) != ConvertResult::kConverted) return kExitNotice;

  const StoredDatabase now = ReadStoredDatabase(db);
  if (!now.status.ok()) {
    io.err << kProgram << "cannot read the new " << database_path << " for the report\n";
    return kExitNotice;
  }
  const DatabaseChanges changes = CompareDatabases(before ? &*before : nullptr, now);
  const std::string report = Report(version, sources, before ? &*before : nullptr, changes);
  io.out << report;
  if (options.report) {
    if (const FileError e = WriteFileSafely(*options.report, report); !e.ok()) {
      io.err << kProgram << "cannot write the report to " << *options.report << ": " << Reason(e)
             << "\n";
      return kExitNotice;
    }
  }
  return kExitAnswer;
}

}  // namespace

int RunImport(const Options& options, const Io& io) {
  const std::optional<std::string> dir = ProgramDir(options, io);
  if (!dir) return kExitNotice;
  const auto refuse = [&](const std::string& why) {
    io.err << kProgram << "not imported, nothing changed: " << why << "\n";
    return kExitNotice;
  };

  // One writer at a time in DIR, from the first step to the last.
  WriterLock writer;
  if (writer.Hold(*dir).kind == FileError::Kind::kInUse) {
    return refuse(Fill(Tr("another import or conversion is running in {1}"), {*dir}));
  }

  // Every check first: nothing in DIR changes until all of them passed.
  FileBytes file = ReadFileBytes(options.path, phone_dat::kMaxFileSize);
  if (!file.status.ok()) {
    if (file.status.code == EFBIG) {
      return refuse(options.path + " is larger than 64 MiB (" +
                    std::to_string(phone_dat::kMaxFileSize) + " bytes)");
    }
    return refuse("cannot read " + options.path + ": " + Reason(file.status));
  }
  // The region file stays the user's, and must be one the converter takes;
  // the places are looked up in it.
  const std::string region_path = FindRegionSource(*dir);
  if (region_path.empty()) {
    return refuse(*dir + " has no " + std::string(files::kRegionSource) +
                  ": the region file is yours to bring (data/sample has one)");
  }
  RegionSource regions;
  {
    RegionSourceParser parser;
    const SourceReading reading = ReadSourceFile(
        region_path, nullptr,
        [&](std::size_t number, std::string_view line) { return parser.Take(number, line); });
    regions = std::move(parser).Finish(reading);
    if (!regions.fault.ok()) {
      return refuse(Utf8(NoticeLine(SourceFaultNotice(files::kRegionSourceGbk, regions.fault))));
    }
  }
  std::optional<ImportedSources> sources;
  std::string version;
  {
    const phone_dat::Reading reading = phone_dat::Read(file.bytes);
    if (!reading.fault.ok()) return refuse(options.path + ": " + Describe(reading.fault));
    const codec::GbkCodec codec;
    sources = MakeImportedSources(reading, codec, regions.records);
    if (!sources->fault.ok()) return refuse(options.path + ": " + Describe(sources->fault));
    version = std::string(reading.version);
  }
  file = FileBytes();
  regions = RegionSource();

  // The conversion would fail on a database another program holds.
  {
    FileLock probe;
    const FileError e = probe.Acquire(*dir + std::string(files::kDatabase));
    if (e.kind == FileError::Kind::kInUse) {
      return refuse(Utf8(DatabaseInUseNotice().text));
    }
    if (!e.ok()) return refuse(*dir + std::string(files::kDatabase) + " is a symbolic link");
  }
  // Nor may it write while a window runs in DIR, even one without a
  // database; held to the end, so that no window starts meanwhile.
  WindowLock window;
  if (window.HoldAsWriter(*dir).kind == FileError::Kind::kInUse) {
    return refuse(Utf8(DatabaseInUseNotice().text));
  }

  std::vector<Replaced> replaced;
  std::vector<std::string_view> unchanged;
  for (const auto& [name, bytes] :
       {std::pair{files::kPrefixSource, std::string_view(sources->prefix_source)},
        std::pair{files::kExtensionSource, std::string_view(sources->extension_source)}}) {
    const std::string path = *dir + std::string(name);
    switch (Compare(path, bytes)) {
      case Standing::kAbsent:
        break;
      case Standing::kSame:
        // Already what the import writes, as when the same file is
        // imported again: left as it is, which spares writing it.
        unchanged.push_back(name);
        break;
      case Standing::kDiffers:
        replaced.push_back({name, path});
        break;
    }
  }
  if (!replaced.empty() && !options.force) {
    std::string names;
    for (const Replaced& r : replaced) names += (names.empty() ? "" : " and ") + r.path;
    return refuse(names + " differ" + (replaced.size() == 1 ? "s" : "") +
                  " from what the import would write; --force keeps " +
                  (replaced.size() == 1 ? "it" : "them") + " under a dated name and imports");
  }
  return WriteAndConvert(options, io, *dir, writer, std::move(*sources), replaced, unchanged,
                         std::move(version));
}

std::string UtcNow(const char* format) {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
#ifdef _WIN32
  gmtime_s(&utc, &now);
#else
  gmtime_r(&now, &utc);
#endif
  char stamp[32];
  std::strftime(stamp, sizeof stamp, format, &utc);
  return stamp;
}

std::string DatedName(const std::string& path) {
  const std::string stamp = UtcNow("%Y%m%d-%H%M%S");
  std::string dated = path + "." + stamp;
  for (int n = 2; KindOfPath(dated) != PathKind::kAbsent; ++n) {
    dated = path + "." + stamp + "-" + std::to_string(n);
  }
  return dated;
}

PathKind KindOfPath(const std::string& path) {
#ifdef _WIN32
  // Through the file layer: the path in UTF-16, a link or junction never
  // followed.
  File file;
  if (const FileError e = File::Open(path, File::Mode::kInspect, nullptr, file); !e.ok()) {
    return e.code == ENOENT ? PathKind::kAbsent : PathKind::kOther;
  }
  File::Info info;
  return file.Describe(info).ok() && info.regular ? PathKind::kRegularFile : PathKind::kOther;
#else
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return PathKind::kAbsent;
  return S_ISREG(info.st_mode) ? PathKind::kRegularFile : PathKind::kOther;
#endif
}

FileError WriteFileSafely(const std::string& path, std::string_view bytes) {
  OutputFile out(path + std::string(files::kTempSuffix), nullptr, std::size_t{1} << 20);
  if (const FileError e = out.Open(); !e.ok()) return e;
  if (const FileError e = out.Append(bytes); !e.ok()) return e;
  return out.CommitAs(path);
}

std::string Reason(const FileError& error) {
  switch (error.kind) {
    case FileError::Kind::kInUse:
      return "another program holds it";
    case FileError::Kind::kDamaged:
      return "it is damaged";
    default:
      break;
  }
  if (error.code == ELOOP) return "it is a symbolic link";
  if (error.code == EMLINK) return "it has other hard links";
  if (error.code == 0) return "the system gave no reason";
  return std::strerror(error.code);
}

}  // namespace guishudi::cli
