#include "tests/support/file_plants.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#include <winioctl.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace guishudi::test {
namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& path) {
  ADD_FAILURE() << what << " " << path;
  throw std::runtime_error(what + " " + path);
}

#ifdef _WIN32
std::wstring Wide(const std::string& utf8) {
  const int size = static_cast<int>(utf8.size());
  const int needed = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(needed), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), needed);
  return wide;
}

// Where copies of this program lock a file: one byte at 2^62, past any
// data, since Windows' locks on the data itself would stop others' reads.
constexpr DWORD kLockOffsetHigh = 0x40000000;
#endif

std::filesystem::path Native(const std::string& path) {
  return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

}  // namespace

NameKind KindOfName(const std::string& path) {
#ifdef _WIN32
  const DWORD attributes = ::GetFileAttributesW(Wide(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return NameKind::kAbsent;
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return NameKind::kLink;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return NameKind::kDirectory;
  return (attributes & FILE_ATTRIBUTE_DEVICE) ? NameKind::kOther : NameKind::kRegularFile;
#else
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return NameKind::kAbsent;
  if (S_ISLNK(info.st_mode)) return NameKind::kLink;
  if (S_ISDIR(info.st_mode)) return NameKind::kDirectory;
  return S_ISREG(info.st_mode) ? NameKind::kRegularFile : NameKind::kOther;
#endif
}

void RemoveName(const std::string& path) {
#ifdef _WIN32
  if (!::DeleteFileW(Wide(path).c_str())) Fail("cannot remove", path);
#else
  if (::unlink(path.c_str()) != 0) Fail("cannot remove", path);
#endif
}

void MakeDirectory(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::create_directory(Native(path), error)) Fail("cannot make", path);
}

void MakeHardLink(const std::string& existing, const std::string& path) {
  std::error_code error;
  std::filesystem::create_hard_link(Native(existing), Native(path), error);
  if (error) Fail("cannot link " + existing + " as", path);
}

void MakeNamedPipe([[maybe_unused]] const std::string& path) {
#ifdef _WIN32
  Fail("no named pipes in the file system:", path);
#else
  if (::mkfifo(path.c_str(), 0600) != 0) Fail("cannot make the named pipe", path);
#endif
}

std::optional<std::string> MakeSymbolicLink(const std::string& target, const std::string& path) {
#ifdef _WIN32
  if (!::CreateSymbolicLinkW(Wide(path).c_str(), Wide(target).c_str(),
                             SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE)) {
    return "this system makes no symbolic links here (error " + std::to_string(::GetLastError()) +
           "): Windows needs developer mode or the right to make them";
  }
  if (KindOfName(path) != NameKind::kLink) {
    std::error_code ignored;
    std::filesystem::remove(Native(path), ignored);
    return "a link made here does not show as a reparse point (wine makes a POSIX link, which "
           "Windows programs see as its target): only real Windows shows what is refused";
  }
#else
  if (::symlink(target.c_str(), path.c_str()) != 0) Fail("cannot make the link", path);
#endif
  return std::nullopt;
}

void ResizeFile(const std::string& path, std::int64_t size) {
#ifdef _WIN32
  // By hand: the C library's resize stops at 2 GiB. NTFS would give the
  // file every cluster up to its size unless it is sparse.
  const HANDLE file = ::CreateFileW(Wide(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) Fail("cannot open", path);
  DWORD returned = 0;
  ::DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
  LARGE_INTEGER end{};
  end.QuadPart = size;
  const bool resized = ::SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && ::SetEndOfFile(file);
  ::CloseHandle(file);
  if (!resized) Fail("cannot resize", path);
#else
  if (::truncate(path.c_str(), size) != 0) Fail("cannot resize", path);
#endif
}

HeldFile::HeldFile(const std::string& path) {
#ifdef _WIN32
  const HANDLE file = ::CreateFileW(Wide(path).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  handle_ = reinterpret_cast<std::intptr_t>(file);
  OVERLAPPED where{};
  where.OffsetHigh = kLockOffsetHigh;
  held_ = ::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &where);
#else
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  handle_ = fd;
  held_ = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
#endif
}

HeldFile::~HeldFile() {
  if (handle_ == -1) return;
#ifdef _WIN32
  ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
#else
  ::close(static_cast<int>(handle_));
#endif
}

}  // namespace guishudi::test
