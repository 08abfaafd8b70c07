#include "core/file/output_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "core/file/leftover_file.h"

namespace guishudi {

OutputFile::OutputFile(std::string path, const FileCallGate* gate, std::size_t buffer_size)
    : path_(std::move(path)), gate_(gate), buffer_(std::max<std::size_t>(buffer_size, 1)) {}

OutputFile::~OutputFile() {
  if (!file_.is_open()) return;
  if (owned_ && !committed_) (void)RemoveFile(path_);
}

FileError OutputFile::Fail(FileError error) {
  if (error_.ok()) error_ = error;
  return error_;
}

FileError OutputFile::Open() {
  if (const FileError e = ClearLeftover(path_, gate_); !e.ok()) return Fail(e);
  // Created new, never opened through a link or over a file of someone
  // else's: what is written here can land nowhere but in this name.
  if (const FileError e = File::Open(path_, File::Mode::kCreateNew, gate_, file_); !e.ok()) {
    return Fail(e);
  }
  if (const FileError e = file_.TryLock(File::Lock::kExclusive); !e.ok()) {
    if (e.kind == FileError::Kind::kInUse) return Fail(e);  // another conversion's now
    // The system cannot lock here (a file system without locks): the file
    // is still the one just made, and goes with this object.
    owned_ = file_.NamedBy(path_);
    return Fail({FileError::Kind::kCreate, e.code});
  }
  // Another conversion's clean-up may have taken the new file for a
  // leftover before it was locked, and removed its name.
  if (!file_.NamedBy(path_)) return Fail({FileError::Kind::kInUse, 0});
  owned_ = true;
  return {};
}

FileError OutputFile::Append(std::string_view bytes) {
  if (!error_.ok()) return error_;
  if (!file_.is_open()) return Fail({FileError::Kind::kWrite, EBADF});
  while (!bytes.empty()) {
    const std::size_t n = std::min(bytes.size(), buffer_.size() - buffered_);
    std::memcpy(buffer_.data() + buffered_, bytes.data(), n);
    buffered_ += n;
    bytes.remove_prefix(n);
    if (buffered_ == buffer_.size()) {
      if (const FileError e = Flush(); !e.ok()) return e;
    }
  }
  return {};
}

FileError OutputFile::Flush() {
  if (!error_.ok()) return error_;
  if (!file_.is_open()) return Fail({FileError::Kind::kWrite, EBADF});
  const FileError e = file_.Write({buffer_.data(), buffered_});
  buffered_ = 0;
  return e.ok() ? e : Fail(e);
}

FileError OutputFile::ReadAt(std::int64_t offset, std::span<char> out) const {
  if (!file_.is_open()) return {FileError::Kind::kRead, EBADF};
  std::size_t read = 0;
  if (const FileError e = file_.ReadAt(offset, out, read); !e.ok()) return e;
  if (read != out.size()) return {FileError::Kind::kRead, 0};  // shorter than what was written
  return {};
}

FileError OutputFile::CommitAs(const std::string& target) {
  if (const FileError e = Flush(); !e.ok()) return e;
  if (const FileError e = file_.Sync(); !e.ok()) return Fail(e);
  // The old file's owner and mode, where this process may give them: a
  // conversion run as root must not leave its owner a file it cannot open.
  file_.TakeOwnerAndModeOf(target);
  if (const FileError e = RenameFile(path_, target, gate_); !e.ok()) return Fail(e);
  committed_ = true;
  // Best effort: the rename is already done, so a failure here costs at
  // most the rename's durability across a power cut.
  SyncDirectory(DirectoryOf(target));
  // The lock goes with the file, so that the new database can be opened
  // (and locked) by its reader at once.
  file_.Close();
  return {};
}

FileError FileLock::Acquire(const std::string& path) {
  // The database is replaced by a rename, which would put a regular file
  // where a link stood; a link is refused instead, so that nobody is
  // surprised by either where it pointed or by it being gone.
  File file;
  if (const FileError e = File::Open(path, File::Mode::kInspect, nullptr, file); !e.ok()) {
    if (e.code == ELOOP) return {FileError::Kind::kReplace, ELOOP};
    return {};
  }
  // Only a regular file can be held; a named pipe or a directory there is
  // left to the rename, which replaces the one and fails on the other.
  File::Info info;
  if (!file.Describe(info).ok() || !info.regular) return {};
  if (const FileError e = file.TryLock(File::Lock::kExclusive); !e.ok()) {
    if (e.kind == FileError::Kind::kInUse) return e;
    return {};
  }
  file_ = std::move(file);
  return {};
}

void RemoveAbandonedFile(const std::string& path) { (void)ClearLeftover(path); }

}  // namespace guishudi
