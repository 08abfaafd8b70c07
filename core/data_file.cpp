#include "core/data_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <utility>

namespace guishudi {

DataFile::~DataFile() { Close(); }

DataFile::DataFile(DataFile&& other) noexcept
    : state_(std::exchange(other.state_, State::kUnusable)),
      fd_(std::exchange(other.fd_, -1)),
      gate_(std::exchange(other.gate_, nullptr)),
      held_elsewhere_(std::exchange(other.held_elsewhere_, false)) {}

DataFile& DataFile::operator=(DataFile&& other) noexcept {
  if (this != &other) {
    Close();
    state_ = std::exchange(other.state_, State::kUnusable);
    fd_ = std::exchange(other.fd_, -1);
    gate_ = std::exchange(other.gate_, nullptr);
    held_elsewhere_ = std::exchange(other.held_elsewhere_, false);
  }
  return *this;
}

DataFile DataFile::Open(const std::string& path, Lock lock, const FileCallGate* gate) {
  DataFile file;
  file.state_ = State::kUnusable;
  file.gate_ = gate;
  // O_NONBLOCK: opening a named pipe would otherwise wait for a writer, and
  // start-up would hang; on a regular file it changes nothing.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return file;

  // Only a regular file is a database; a directory of that name is not.
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return file;
  }
  const int operation = lock == Lock::kShared ? LOCK_SH : LOCK_EX;
  if (::flock(fd, operation | LOCK_NB) != 0) {
    file.held_elsewhere_ = errno == EWOULDBLOCK;
    ::close(fd);
    return file;
  }
  file.fd_ = fd;
  file.state_ = State::kOpen;
  return file;
}

void DataFile::Close() {
  if (fd_ >= 0) {
    ::close(fd_);  // releases the lock with the descriptor
    fd_ = -1;
  }
  if (state_ == State::kOpen) state_ = State::kUnusable;
}

namespace {

template <typename T>
std::optional<T> Failed(int* error_code, int code) {
  if (error_code != nullptr) *error_code = code;
  return std::nullopt;
}

}  // namespace

std::optional<std::int64_t> DataFile::Size(int* error_code) const {
  if (!Usable()) return Failed<std::int64_t>(error_code, EBADF);
  struct stat info {};
  if (::fstat(fd_, &info) != 0) return Failed<std::int64_t>(error_code, errno);
  return static_cast<std::int64_t>(info.st_size);
}

std::optional<std::size_t> DataFile::ReadAt(std::int64_t offset, std::span<char> out,
                                            int* error_code) const {
  if (!Usable()) return Failed<std::size_t>(error_code, EBADF);
  if (offset < 0) return Failed<std::size_t>(error_code, EINVAL);
  std::size_t done = 0;
  while (done < out.size()) {
    if (const int refused = RefusedWith(gate_, FileCall::kRead)) {
      return Failed<std::size_t>(error_code, refused);
    }
    const ssize_t n = ::pread(fd_, out.data() + done, out.size() - done,
                              static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
    if (n < 0) {
      if (errno == EINTR) continue;
      return Failed<std::size_t>(error_code, errno);
    }
    if (n == 0) break;  // end of file
    done += static_cast<std::size_t>(n);
  }
  return done;
}

std::string DirectoryOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return "./";
  return std::string(path.substr(0, slash + 1));
}

std::optional<std::string> ResolveAppDir() {
  char buffer[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return std::nullopt;
  return DirectoryOf(std::string_view(buffer, static_cast<std::size_t>(n)));
}

bool FileExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

}  // namespace guishudi
