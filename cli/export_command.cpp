#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>
#include <ostream>
#include <vector>

#include "cli/exchange.h"
#include "cli/program_dir.h"
#include "codec/gbk_codec.h"
#include "core/convert/database_export.h"
#include "core/convert/stored_database.h"
#include "core/file/data_file.h"
#include "core/file/file.h"
#include "core/file/file_names.h"
#include "core/query/common_notices.h"
#include "i18n/translate.h"

namespace guishudi::cli {
namespace {

// A GBK text of the database as the terminal shows it: UTF-8 where it
// converts, its bytes in hexadecimal where it does not.
std::string Shown(std::string_view gbk) {
  const codec::Conversion utf8 = codec::GbkToUtf8(gbk);
  if (utf8.ok()) return utf8.bytes;
  std::string hex;
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  for (const char c : gbk) {
    const auto byte = static_cast<unsigned char>(c);
    hex += "\\x";
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 15];
  }
  return hex;
}

std::string Describe(const ExportFault& fault) {
  switch (fault.kind) {
    case ExportFault::Kind::kNone:
      break;
    case ExportFault::Kind::kNoPrefixes:
      return Tr("the database holds no prefix");
    case ExportFault::Kind::kNoRegions:
      return Tr("the database holds no region");
    case ExportFault::Kind::kPrefixText:
      return Fill(Tr("the text of prefix {1} has a '*', a line break or blanks at its end, which a "
                     "source line cannot hold"),
                  {std::to_string(fault.prefix)});
    case ExportFault::Kind::kRegion:
      return Fill(Tr("region record {1} cannot be written as a source line"),
                  {std::to_string(fault.region + 1)});
    case ExportFault::Kind::kLooksLikeUtf8:
      return Fill(Tr("{1} would read as UTF-8, not as the GBK it is"), {fault.file});
    case ExportFault::Kind::kNotGbk:
      return Fill(Tr("a text of prefix {1} is not GBK: \"{2}\""),
                  {std::to_string(fault.prefix), Shown(fault.text)});
    case ExportFault::Kind::kHasSeparator:
      return Fill(Tr("the place of prefix {1} has a '|', which parts the fields of a phone.dat "
                     "record: \"{2}\""),
                  {std::to_string(fault.prefix), Shown(fault.text)});
    case ExportFault::Kind::kHasZeroByte:
      return Fill(Tr("the place of prefix {1} has a zero byte, which ends a phone.dat record"),
                  {std::to_string(fault.prefix)});
  }
  return Tr("it cannot be exported");
}

// The version an exported phone.dat carries: the year and month it was
// made, as its publishers date theirs.
std::string VersionOfToday() { return UtcNow("%y%m"); }

// A file to write, and whether what stands there may go.
struct Target {
  std::string path;
  std::string_view bytes;
};

// The database read whole, or nothing with the message written and the
// exit status in status.
std::optional<StoredDatabase> ReadDatabase(const Options& options, const Io& io,
                                           const std::string& dir, int& status) {
  const std::optional<DataFile> file = OpenToExport(options, io, dir);
  if (!file) {
    status = kExitNoDatabase;
    return std::nullopt;
  }
  StoredDatabase db = ReadStoredDatabase(*file);
  if (!db.status.ok()) {
    const std::string path = dir + std::string(files::kDatabase);
    io.err << kProgram << Fill(Tr("not exported: {1}: {2}"), {path, Reason(db.status)}) << "\n";
    status = kExitNotice;
    return std::nullopt;
  }
  return db;
}

// What an export writes, and what it says when it has.
struct Plan {
  ExportedSources sources;
  ExportedPhoneDat phone;
  std::vector<Target> targets;         // pointing into sources or phone
  std::vector<std::string> set_aside;  // sources there that would change the conversion
  std::string summary;
};

// The sources into OUTDIR (made when missing), or why not.
std::optional<std::string> PlanSources(const Options& options, const StoredDatabase& db,
                                       const std::string& database_path, Plan& plan) {
  plan.sources = ExportSources(db);
  if (!plan.sources.fault.ok()) return Describe(plan.sources.fault);
  std::string outdir = options.path;
  if (!outdir.ends_with('/')) outdir.push_back('/');
  if (KindOfPath(options.path) == PathKind::kAbsent) {
    if (const FileError e = MakeDirectory(options.path); !e.ok()) {
      return Fill(Tr("cannot make the directory {1}: {2}"), {options.path, Reason(e)});
    }
  }
  plan.targets.push_back({outdir + std::string(files::kPrefixSource), plan.sources.prefix_source});
  plan.targets.push_back({outdir + std::string(files::kRegionSource), plan.sources.region_source});
  const std::string extension = outdir + std::string(files::kExtensionSource);
  if (!plan.sources.extension_source.empty()) {
    plan.targets.push_back({extension, plan.sources.extension_source});
  } else if (KindOfPath(extension) != PathKind::kAbsent) {
    // It would be converted with the others, and give another database.
    plan.set_aside.push_back(extension);
  }
  plan.summary =
      Fill(Tr("wrote the sources of {1} to {2}; guishudi-cli --dir {2} convert makes the "
              "same address.dat"),
           {database_path, outdir}) +
      "\n";
  return std::nullopt;
}

// The database as a phone.dat FILE, or why not.
std::optional<std::string> PlanPhoneDat(const Options& options, const StoredDatabase& db,
                                        Plan& plan) {
  const codec::GbkCodec codec;
  plan.phone = ExportPhoneDat(db, VersionOfToday(), codec);
  if (!plan.phone.fault.ok()) return Describe(plan.phone.fault);
  plan.targets.push_back({options.path, plan.phone.bytes});
  plan.summary =
      Fill(Tr("wrote {1}: {2} prefixes, {3} records"),
           {options.path, std::to_string(plan.phone.entries), std::to_string(plan.phone.records)}) +
      "\n";
  if (plan.phone.types_unnamed > 0) {
    plan.summary += Fill(Tr("{1} prefixes have a card type that is none of the eight a phone.dat "
                            "names; they are written as unknown\n"),
                         {std::to_string(plan.phone.types_unnamed)});
  }
  return std::nullopt;
}

// Nothing of the user's is replaced without --force, nor ever written
// through a link or over anything but a regular file.
std::optional<std::string> CheckTargets(const Options& options, const Plan& plan) {
  for (const Target& target : plan.targets) {
    const PathKind kind = KindOfPath(target.path);
    if (kind != PathKind::kAbsent && kind != PathKind::kRegularFile) {
      return Fill(Tr("{1} is there and not a regular file"), {target.path});
    }
    if (kind == PathKind::kRegularFile && !options.force) {
      return Fill(Tr("{1} is there; --force replaces it"), {target.path});
    }
  }
  if (!plan.set_aside.empty() && !options.force) {
    return Fill(Tr("{1} is there and would be converted with the sources; --force keeps it under "
                   "a dated name"),
                {plan.set_aside.front()});
  }
  return std::nullopt;
}

}  // namespace

int RunExport(const Options& options, const Io& io) {
  const std::optional<std::string> dir = ProgramDir(options, io);
  if (!dir) return kExitNotice;
  const auto refuse = [&](const std::string& why) { return RefuseExport(io, why); };
  const std::string database_path = *dir + std::string(files::kDatabase);
  Plan plan;
  {
    int status = kExitNotice;
    const std::optional<StoredDatabase> db = ReadDatabase(options, io, *dir, status);
    if (!db) return status;
    const std::optional<std::string> why = options.command == Command::kExportSources
                                               ? PlanSources(options, *db, database_path, plan)
                                               : PlanPhoneDat(options, *db, plan);
    if (why) return refuse(*why);
  }
  if (const std::optional<std::string> why = CheckTargets(options, plan)) return refuse(*why);
  for (const std::string& path : plan.set_aside) {
    const std::string dated = DatedName(path);
    if (const FileError e = RenameFile(path, dated, nullptr); !e.ok()) {
      return refuse(Fill(Tr("cannot rename {1}: {2}"), {path, Reason(e)}));
    }
    io.out << Fill(Tr("kept {1} as {2}"), {path, dated}) << "\n";
  }
  for (const Target& target : plan.targets) {
    if (const FileError e = WriteFileSafely(target.path, target.bytes); !e.ok()) {
      io.err << kProgram << Fill(Tr("cannot write {1}: {2}"), {target.path, Reason(e)}) << "\n";
      return kExitNotice;
    }
  }
  io.out << plan.summary;
  return kExitAnswer;
}

}  // namespace guishudi::cli
