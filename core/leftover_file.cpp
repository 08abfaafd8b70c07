#include "core/leftover_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace guishudi {
namespace {

// Why a file that is there cannot be taken for a leftover, or nothing.
FileError Unusable(const struct stat& info) {
  if (S_ISDIR(info.st_mode)) return {FileError::Kind::kCreate, EISDIR};
  if (!S_ISREG(info.st_mode)) return {FileError::Kind::kCreate, EEXIST};
  // Removing one name of a file with others would leave its content to
  // whoever made the other names; the file is not ours.
  if (info.st_nlink != 1) return {FileError::Kind::kCreate, EMLINK};
  return {};
}

}  // namespace

bool StillNamed(int fd, const std::string& path) {
  struct stat held {};
  struct stat named {};
  return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

FileError ClearLeftover(const std::string& path) {
  // O_NOFOLLOW: a link under the name fails with ELOOP instead of opening
  // whatever it points to. O_NONBLOCK: a named pipe would wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return {};
    return {FileError::Kind::kCreate, errno};
  }
  FileError result;
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    result = {FileError::Kind::kCreate, errno};
  } else if (result = Unusable(info); result.ok()) {
    // A writer holds its file locked from creation to removal, so a lock
    // that can be taken means the one that made the file is gone.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int code = errno;
      result = {code == EWOULDBLOCK ? FileError::Kind::kInUse : FileError::Kind::kCreate, code};
    } else if (!StillNamed(fd, path)) {
      result = {FileError::Kind::kInUse, 0};  // replaced meanwhile: someone else's now
    } else if (::unlink(path.c_str()) != 0) {
      result = {FileError::Kind::kCreate, errno};
    }
  }
  ::close(fd);
  return result;
}

}  // namespace guishudi
