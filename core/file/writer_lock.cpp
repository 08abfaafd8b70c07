#include "core/file/writer_lock.h"

#include <cerrno>

#include "core/file/file_names.h"

namespace guishudi {
namespace {

// A writer that was done removed the name between our open and our lock:
// the file we hold is one nobody else will lock, so the name is opened
// again, a few times.
constexpr int kAttempts = 3;

}  // namespace

FileError WriterLock::Hold(const std::string& dir, const FileCallGate* gate) {
  Release();
  const std::string path = dir + std::string(files::kWriterLock);
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    File file;
    FileError e = File::Open(path, File::Mode::kCreateNew, gate, file);
    const bool made = e.ok();
    // Held by a writer at work, or left by one that was killed.
    const bool there = e.code == EEXIST;
    if (there) e = File::Open(path, File::Mode::kRead, gate, file);
    if (e.kind == FileError::Kind::kInUse) return e;
    if (there && e.code == ENOENT) continue;  // removed between the two opens
    // Any other refusal (a folder that is not there, one this user may not
    // write) is no other writer: the steps after say what it is.
    if (!e.ok()) return {};
    e = file.TryLock(File::Lock::kExclusive);
    if (e.kind == FileError::Kind::kInUse) return e;
    if (!e.ok()) {
      if (made) static_cast<void>(RemoveFile(path));  // a file this lock made, held by nobody
      return {};
    }
    if (file.NamedBy(path)) {
      file_ = std::move(file);
      path_ = path;
      return {};
    }
  }
  return {FileError::Kind::kInUse, EWOULDBLOCK};
}

void WriterLock::Release() {
  if (file_.is_open() && file_.NamedBy(path_)) static_cast<void>(RemoveFile(path_));
  file_.Close();
  path_.clear();
}

}  // namespace guishudi
