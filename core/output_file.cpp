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

// True when path still names the file open at fd. A lock is taken on the
// file, but a name is what gets written or removed: once another process
// has removed or replaced that name, the lock guards nothing.
bool StillNamed(int fd, const std::string& path) {
  struct stat held {};
  struct stat named {};
  return ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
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
  fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd_ < 0) return Fail(FileError::Kind::kCreate, errno);
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    const int code = errno;
    return Fail(code == EWOULDBLOCK ? FileError::Kind::kInUse : FileError::Kind::kCreate, code);
  }
  // The holder we waited for may have removed the name meanwhile.
  if (!StillNamed(fd_, path_)) return Fail(FileError::Kind::kInUse, 0);
  owned_ = true;
  if (::ftruncate(fd_, 0) != 0) return Fail(FileError::Kind::kCreate, errno);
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
  struct stat old {};
  if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    ::fchmod(fd_, old.st_mode & 07777);  // a different mode is no reason to fail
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
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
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

void RemoveAbandonedFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  // A writer holds its file locked from creation to removal, so a lock that
  // can be taken means the one that made the file is gone.
  struct stat held {};
  if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
      StillNamed(fd, path)) {
    ::unlink(path.c_str());
  }
  ::close(fd);
}

}  // namespace guishudi
