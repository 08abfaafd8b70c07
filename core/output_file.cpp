#include "core/output_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "core/data_file.h"
#include "core/leftover_file.h"

namespace guishudi {
namespace {

// Best effort: the rename is already done when this runs, so a failure
// here costs at most the rename's durability across a power cut.
void SyncDirectoryOf(const std::string& path) {
  const int fd = ::open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

OutputFile::OutputFile(std::string path, const FileCallGate* gate, std::size_t buffer_size)
    : path_(std::move(path)), gate_(gate), buffer_(std::max<std::size_t>(buffer_size, 1)) {}

OutputFile::~OutputFile() {
  if (fd_ < 0) return;
  if (owned_ && !committed_) ::unlink(path_.c_str());
  ::close(fd_);
}

FileError OutputFile::Fail(FileError::Kind kind, int code) {
  if (error_.ok()) error_ = {kind, code};
  return error_;
}

FileError OutputFile::Open() {
  if (const int refused = RefusedWith(gate_, FileCall::kCreate)) {
    return Fail(FileError::Kind::kCreate, refused);
  }
  if (const FileError e = ClearLeftover(path_); !e.ok()) return Fail(e.kind, e.code);
  // Created new, never opened through a link or over a file of someone
  // else's: what is written here can land nowhere but in this name.
  fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd_ < 0) return Fail(FileError::Kind::kCreate, errno);
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    const int code = errno;
    return Fail(code == EWOULDBLOCK ? FileError::Kind::kInUse : FileError::Kind::kCreate, code);
  }
  // Another conversion's clean-up may have taken the new file for a
  // leftover before it was locked, and removed its name.
  if (!StillNamed(fd_, path_)) return Fail(FileError::Kind::kInUse, 0);
  owned_ = true;
  return {};
}

FileError OutputFile::WriteOut(const char* data, std::size_t size) {
  while (size > 0) {
    if (const int refused = RefusedWith(gate_, FileCall::kWrite)) {
      return Fail(FileError::Kind::kWrite, refused);
    }
    const ssize_t n = ::write(fd_, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail(FileError::Kind::kWrite, errno);
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return {};
}

FileError OutputFile::Append(std::string_view bytes) {
  if (!error_.ok()) return error_;
  if (fd_ < 0) return Fail(FileError::Kind::kWrite, EBADF);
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
  if (fd_ < 0) return Fail(FileError::Kind::kWrite, EBADF);
  const FileError e = WriteOut(buffer_.data(), buffered_);
  buffered_ = 0;
  return e;
}

FileError OutputFile::ReadAt(std::int64_t offset, std::span<char> out) const {
  if (fd_ < 0) return {FileError::Kind::kRead, EBADF};
  std::size_t done = 0;
  while (done < out.size()) {
    if (const int refused = RefusedWith(gate_, FileCall::kRead)) {
      return {FileError::Kind::kRead, refused};
    }
    const ssize_t n = ::pread(fd_, out.data() + done, out.size() - done,
                              static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return {FileError::Kind::kRead, errno};
    if (n == 0) return {FileError::Kind::kRead, 0};  // shorter than what was written
    done += static_cast<std::size_t>(n);
  }
  return {};
}

FileError OutputFile::CommitAs(const std::string& target) {
  if (const FileError e = Flush(); !e.ok()) return e;
  if (const int refused = RefusedWith(gate_, FileCall::kSync)) {
    return Fail(FileError::Kind::kWrite, refused);
  }
  if (::fsync(fd_) != 0) return Fail(FileError::Kind::kWrite, errno);
  // The old file's owner and mode, where this process may give them: a
  // conversion run as root must not leave its owner a file it cannot open.
  // The owner first, since changing it clears the set-id bits. Neither is
  // a reason to fail.
  struct stat old {};
  if (::lstat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    if (::fchown(fd_, old.st_uid, old.st_gid) != 0) {
      // Only root may give a file away; anyone else keeps it as theirs.
    }
    ::fchmod(fd_, old.st_mode & 07777);
  }
  if (const int refused = RefusedWith(gate_, FileCall::kRename)) {
    return Fail(FileError::Kind::kReplace, refused);
  }
  if (::rename(path_.c_str(), target.c_str()) != 0) return Fail(FileError::Kind::kReplace, errno);
  committed_ = true;
  SyncDirectoryOf(target);
  // The lock goes with the descriptor, so that the new database can be
  // opened (and locked) by its reader at once.
  ::close(fd_);
  fd_ = -1;
  return {};
}

FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);
}

FileError FileLock::Acquire(const std::string& path) {
  // The database is replaced by a rename, which would put a regular file
  // where a link stood; a link is refused instead, so that nobody is
  // surprised by either where it pointed or by it being gone.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ELOOP) return {FileError::Kind::kReplace, ELOOP};
    return {};
  }
  // Only a regular file can be held; a named pipe or a directory there is
  // left to the rename, which replaces the one and fails on the other.
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return {};
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int code = errno;
    ::close(fd);
    if (code == EWOULDBLOCK) return {FileError::Kind::kInUse, code};
    return {};
  }
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
  return {};
}

void RemoveAbandonedFile(const std::string& path) { (void)ClearLeftover(path); }

}  // namespace guishudi
