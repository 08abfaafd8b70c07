// What the import and the exports share: dated names, a file written
// whole, and the system's reasons in words.
#include "cli/exchange.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

#include "cli/notice_hints.h"
#include "codec/gbk_codec.h"
#include "core/convert/import_changes.h"
#include "core/file/file_names.h"
#include "core/file/output_file.h"
#include "core/query/common_notices.h"
#include "i18n/translate.h"

namespace guishudi::cli {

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

std::string DatedName(const std::string& path) { return FreeDatedName(path, DateStamp()); }

std::string DateStamp() { return UtcNow("%Y%m%d-%H%M%S"); }

FileError WriteFileSafely(const std::string& path, std::string_view bytes) {
  OutputFile out(path + std::string(files::kTempSuffix), nullptr, std::size_t{1} << 20);
  if (const FileError e = out.Open(); !e.ok()) return e;
  if (const FileError e = out.Append(bytes); !e.ok()) return e;
  return out.CommitAs(path);
}

std::optional<DataFile> OpenToExport(const Options& options, const Io& io, const std::string& dir) {
  DataFile file = DataFile::Open(dir + std::string(files::kDatabase), DataFile::Lock::kShared);
  if (file.Usable()) return file;
  const Notice notice = file.HeldElsewhere() ? DatabaseInUseNotice() : MissingDatabaseNotice();
  const codec::Conversion text = codec::GbkToUtf8(notice.text);
  io.err << (text.ok() ? text.bytes : std::string(Tr("no usable address.dat"))) << "\n";
  if (const std::optional<std::string> hint =
          NoticeHint(notice, WorkDir{dir, options.dir.has_value()})) {
    io.err << kProgram << *hint << "\n";
  }
  return std::nullopt;
}

int RefuseExport(const Io& io, const std::string& why) {
  io.err << kProgram << Fill(Tr("not exported: {1}"), {why}) << "\n";
  return kExitNotice;
}

std::string Reason(const FileError& error) {
  switch (error.kind) {
    case FileError::Kind::kInUse:
      return Tr("another program holds it");
    case FileError::Kind::kDamaged:
      return Tr("it is damaged");
    default:
      break;
  }
  // What the file layer says of a name that is no regular file.
  if (error.code == EISDIR) return Tr("it is a directory");
  if (error.code == ESPIPE) return Tr("it is a pipe");
  if (error.code == ELOOP) return Tr("it is a symbolic link");
  if (error.code == EMLINK) return Tr("it has other hard links");
  if (error.code == 0) return Tr("the system gave no reason");
  return std::strerror(error.code);
}

}  // namespace guishudi::cli
