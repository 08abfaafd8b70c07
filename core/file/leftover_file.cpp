#include "core/file/leftover_file.h"

#include <cerrno>

namespace guishudi {
namespace {

// Why a file that is there cannot be taken for a leftover, or nothing.
FileError Unusable(const File::Info& info) {
  if (info.directory) return {FileError::Kind::kCreate, EISDIR};
  if (!info.regular) return {FileError::Kind::kCreate, EEXIST};
  // Removing one name of a file with others would leave its content to
  // whoever made the other names; the file is not ours.
  if (info.links != 1) return {FileError::Kind::kCreate, EMLINK};
  return {};
}

}  // namespace

FileError ClearLeftover(const std::string& path, const FileCallGate* gate) {
  // A link under the name fails with ELOOP instead of opening whatever it
  // points to; a named pipe is not waited on.
  File file;
  if (const FileError e = File::Open(path, File::Mode::kInspect, gate, file); !e.ok()) {
    if (e.code == ENOENT) return {};
    return {FileError::Kind::kCreate, e.code};
  }
  File::Info info;
  if (const FileError e = file.Describe(info); !e.ok()) return {FileError::Kind::kCreate, e.code};
  if (const FileError e = Unusable(info); !e.ok()) return e;
  // A writer holds its file locked from creation to removal, so a lock
  // that can be taken means the one that made the file is gone.
  if (const FileError e = file.TryLock(File::Lock::kExclusive); !e.ok()) {
    return {e.kind == FileError::Kind::kInUse ? e.kind : FileError::Kind::kCreate, e.code};
  }
  if (!file.NamedBy(path)) return {FileError::Kind::kInUse, 0};  // replaced meanwhile
  return RemoveFile(path);
}

}  // namespace guishudi
