// The file layer on a POSIX system: every system call the core makes on a
// file or a name is here.
#include <fcntl.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>

#include "core/file/file.h"
#include "core/machine/large_memory.h"

namespace guishudi {

FileError File::OpenHandle(const std::string& path, Mode mode, FileError::Kind kind) {
  // O_NONBLOCK: opening a named pipe would otherwise wait for a writer; on
  // a regular file it changes nothing.
  int flags = O_CLOEXEC;
  switch (mode) {
    case Mode::kRead:
      flags |= O_RDONLY | O_NONBLOCK;
      break;
    case Mode::kInspect:
      flags |= O_RDONLY | O_NONBLOCK | O_NOFOLLOW;
      break;
    case Mode::kCreateNew:
      flags |= O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW;
      break;
  }
  const int fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0) return {kind, errno};
  handle_ = fd;
  return {};
}

void File::Close() {
  if (handle_ >= 0) {
    ::close(handle_);  // releases a lock with the descriptor
    handle_ = -1;
  }
}

FileError File::TryLock(Lock lock) const {
  int code = Refused(FileCall::kLock);
  if (code == 0) {
    if (::flock(handle_, (lock == Lock::kShared ? LOCK_SH : LOCK_EX) | LOCK_NB) == 0) return {};
    code = errno;
  }
  return {code == EWOULDBLOCK ? FileError::Kind::kInUse : FileError::Kind::kRead, code};
}

FileError File::Describe(Info& info) const {
  if (const int refused = Refused(FileCall::kStat)) return {FileError::Kind::kRead, refused};
  struct stat status {};
  if (::fstat(handle_, &status) != 0) return {FileError::Kind::kRead, errno};
  info.regular = S_ISREG(status.st_mode);
  info.directory = S_ISDIR(status.st_mode);
  info.pipe = S_ISFIFO(status.st_mode);
  info.device = S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode);
  info.links = static_cast<std::uint64_t>(status.st_nlink);
  info.size = static_cast<std::int64_t>(status.st_size);
  info.modified_ns = static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 +
                     static_cast<std::int64_t>(status.st_mtim.tv_nsec);
  return {};
}

FileError File::ReadSome(std::int64_t offset, std::span<char> out, std::size_t& read) const {
  read = 0;
  if (offset < 0) return {FileError::Kind::kRead, EINVAL};
  for (;;) {
    if (const int refused = Refused(FileCall::kRead)) return {FileError::Kind::kRead, refused};
    const ssize_t n = ::pread(handle_, out.data(), out.size(), static_cast<off_t>(offset));
    if (n >= 0) {
      read = static_cast<std::size_t>(n);
      return {};
    }
    if (errno != EINTR) return {FileError::Kind::kRead, errno};
  }
}

FileError File::Write(std::string_view bytes) const {
  while (!bytes.empty()) {
    if (const int refused = Refused(FileCall::kWrite)) return {FileError::Kind::kWrite, refused};
    const ssize_t n = ::write(handle_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return {FileError::Kind::kWrite, errno};
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

FileError File::Sync() const {
  if (const int refused = Refused(FileCall::kSync)) return {FileError::Kind::kWrite, refused};
  if (::fsync(handle_) != 0) return {FileError::Kind::kWrite, errno};
  return {};
}

void File::TakeOwnerAndModeOf(const std::string& path) const {
  // The owner first, since changing it clears the set-id bits. Neither is
  // a reason to fail.
  struct stat old {};
  if (::lstat(path.c_str(), &old) != 0 || !S_ISREG(old.st_mode)) return;
  if (::fchown(handle_, old.st_uid, old.st_gid) != 0) {
    // Only root may give a file away; anyone else keeps it as theirs.
  }
  ::fchmod(handle_, old.st_mode & 07777);
}

bool File::NamedBy(const std::string& path) const {
  struct stat held {};
  struct stat named {};
  return ::fstat(handle_, &held) == 0 && ::lstat(path.c_str(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

FileError RenameFile(const std::string& from, const std::string& to, const FileCallGate* gate) {
  if (const int refused = RefusedWith(gate, FileCall::kRename)) {
    return {FileError::Kind::kReplace, refused};
  }
  if (::rename(from.c_str(), to.c_str()) != 0) return {FileError::Kind::kReplace, errno};
  return {};
}

FileError RemoveFile(const std::string& path) {
  if (::unlink(path.c_str()) != 0) return {FileError::Kind::kCreate, errno};
  return {};
}

FileError MakeDirectory(const std::string& path) {
  if (::mkdir(path.c_str(), 0777) != 0) return {FileError::Kind::kCreate, errno};
  return {};
}

void SyncDirectory(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool DirectoryWritable(const std::string& dir) {
  if (::access(dir.c_str(), W_OK | X_OK) == 0) return true;
  return errno != EACCES && errno != EPERM && errno != EROFS;
}

bool FileExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

bool NameExists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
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

namespace {

constexpr std::size_t kLargePage = LargeMemory::kLargePageBytes;

std::size_t SmallPage() { return static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)); }

// The bytes a mapping of size takes: whole small pages.
std::size_t Mapped(std::size_t size) {
  const std::size_t page = SmallPage();
  return (size + page - 1) / page * page;
}

}  // namespace

LargeMemory LargeMemory::Take(std::size_t bytes) {
  LargeMemory memory;
  const std::size_t mapped = Mapped(bytes == 0 ? 1 : bytes);
  // Mapped with room to start on a large page's bound, then cut to it:
  // only a piece that starts on one can be a large page.
  const std::size_t room = mapped + kLargePage - SmallPage();
  void* const taken =
      ::mmap(nullptr, room, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (taken == MAP_FAILED) return memory;
  const auto start = reinterpret_cast<std::uintptr_t>(taken);
  const std::uintptr_t aligned = (start + kLargePage - 1) & ~(std::uintptr_t{kLargePage} - 1);
  if (aligned > start) ::munmap(taken, aligned - start);
  const std::uintptr_t end = start + room;
  if (end > aligned + mapped)
    ::munmap(reinterpret_cast<void*>(aligned + mapped), end - aligned - mapped);
  memory.data_ = reinterpret_cast<char*>(aligned);
  memory.size_ = bytes;
  // Only advice: where the system keeps large pages for those who ask, or
  // has none, the memory is the same in small pages.
  static_cast<void>(::madvise(memory.data_, mapped, MADV_HUGEPAGE));
  return memory;
}

LargePageHeap::LargePageHeap(std::size_t bytes) {
#if defined(__GLIBC__)
  // glibc grows the first thread's heap with brk, by what is asked plus
  // its top pad, and gives memory back only past its trim threshold. With
  // a pad of bytes, the next growth takes them at once, and that stretch
  // is advised to be in large pages.
  const auto pad = static_cast<int>(std::min<std::size_t>(bytes, INT_MAX / 2));
  tuned_ = true;
  if (::mallopt(M_TOP_PAD, pad) == 0 || ::mallopt(M_TRIM_THRESHOLD, 2 * pad) == 0) return;
  const auto top = [] { return reinterpret_cast<std::uintptr_t>(::sbrk(0)); };
  const std::uintptr_t before = top();
  // Allocations below the allocator's mapping threshold come from the heap:
  // a few of them reach its top and make it grow.
  constexpr std::size_t kPiece = 64 << 10;
  std::array<void*, 8> pieces{};
  for (void*& piece : pieces) {
    if (top() != before) break;
    piece = std::malloc(kPiece);
  }
  const std::uintptr_t after = top();
  for (void* piece : pieces) std::free(piece);
  const std::uintptr_t from = (before + kLargePage - 1) & ~(std::uintptr_t{kLargePage} - 1);
  if (after <= from) return;
  static_cast<void>(::madvise(reinterpret_cast<void*>(from), after - from, MADV_HUGEPAGE));
#else
  static_cast<void>(bytes);
#endif
}

LargePageHeap::~LargePageHeap() {
#if defined(__GLIBC__)
  if (!tuned_) return;
  static_cast<void>(::mallopt(M_TOP_PAD, static_cast<int>(kDefaultTopPad)));
  static_cast<void>(::mallopt(M_TRIM_THRESHOLD, static_cast<int>(kDefaultTrimThreshold)));
#endif
}

void LargeMemory::Free() {
  if (data_ != nullptr) ::munmap(data_, Mapped(size_ == 0 ? 1 : size_));
  data_ = nullptr;
  size_ = 0;
}

}  // namespace guishudi
