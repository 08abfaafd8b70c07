// The file layer on Windows: every system call the core makes on a file or
// a name is here, behind the same File as on POSIX.
//
// Paths are UTF-8 inside the program and UTF-16 at the system's edge, so
// that a directory with Chinese in its name works whatever the system's
// code page. Handles are opened with share modes that let others read and
// let the name be renamed or removed while open (FILE_SHARE_DELETE), as a
// POSIX descriptor would. Everything is binary: no C library text mode is
// ever involved. The errors are given as the errno a POSIX system would
// give for the same cause, so that every message reads the same.
//
// Locks: Windows' byte-range locks are mandatory, so a lock over the data
// would make other programs' reads fail. flock's locks, which the program
// relies on, only keep other lockers out; the same is had by locking one
// byte far past the end of any database, which no read ever touches. A
// shared lock there keeps only exclusive lockers out, as LOCK_SH does, so
// readers share the database. The window's own lock file is made with
// write access, which the read-only share mode of a second opener refuses:
// that open fails as in use before it ever asks for the lock, which is the
// answer the lock would have given.
#include <windows.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>

#include "codec/wide_text.h"
#include "core/file/file.h"
#include "core/machine/large_memory.h"

namespace guishudi {
namespace {

// Byte 2^62: past the end of any file this program reads or writes.
constexpr DWORD kLockOffsetHigh = 0x40000000;

HANDLE Native(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
    case ERROR_INVALID_DRIVE:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD:
      return EACCES;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EWOULDBLOCK;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_CANT_ACCESS_FILE:
    case ERROR_CANT_RESOLVE_FILENAME:
      return ELOOP;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_INVALID_HANDLE:
      return EBADF;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_NOT_SAME_DEVICE:
      return EXDEV;
    default:
      return EIO;
  }
}

int LastErrno() { return ErrnoOf(::GetLastError()); }

// path in UTF-16, or nothing when it is not UTF-8: such a name cannot be
// on a Windows file system at all.
std::optional<std::wstring> Wide(const std::string& path) { return codec::WideFromUtf8(path); }

// What stands under a name, never through a link: the handle, or
// INVALID_HANDLE_VALUE.
HANDLE OpenForLook(const std::wstring& path) {
  return ::CreateFileW(
      path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

}  // namespace

FileError File::OpenHandle(const std::string& path, Mode mode, FileError::Kind kind) {
  const std::optional<std::wstring> wide = Wide(path);
  if (!wide) return {kind, mode == Mode::kCreateNew ? EINVAL : ENOENT};

  DWORD access = GENERIC_READ;
  DWORD share = FILE_SHARE_READ | FILE_SHARE_DELETE;
  DWORD disposition = OPEN_EXISTING;
  DWORD flags = FILE_ATTRIBUTE_NORMAL;
  switch (mode) {
    case Mode::kRead:
      break;
    case Mode::kInspect:
      // Whatever stands there, a directory too, and never what a link or a
      // junction points to; nobody else is kept out by looking.
      share |= FILE_SHARE_WRITE;
      flags = FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS;
      break;
    case Mode::kCreateNew:
      access |= GENERIC_WRITE;
      disposition = CREATE_NEW;
      flags |= FILE_FLAG_OPEN_REPARSE_POINT;
      break;
  }
  const HANDLE handle =
      ::CreateFileW(wide->c_str(), access, share, nullptr, disposition, flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_ACCESS_DENIED && mode == Mode::kRead) {
      // Windows opens a directory only when asked to; that is what stood here.
      const DWORD attributes = ::GetFileAttributesW(wide->c_str());
      if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return {kind, EISDIR};
      }
    }
    if (error == ERROR_SHARING_VIOLATION && mode == Mode::kRead) {
      return {FileError::Kind::kInUse, EWOULDBLOCK};  // another program holds it whole
    }
    return {kind, ErrnoOf(error)};
  }
  handle_ = reinterpret_cast<std::intptr_t>(handle);

  BY_HANDLE_FILE_INFORMATION information{};
  // A link or a junction under the name is refused, as O_NOFOLLOW does.
  if (mode != Mode::kRead && ::GetFileInformationByHandle(handle, &information) &&
      (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    Close();
    return {kind, ELOOP};
  }
  return {};
}

void File::Close() {
  if (handle_ != kNoHandle) {
    ::CloseHandle(Native(handle_));  // releases a lock with the handle
    handle_ = kNoHandle;
  }
}

FileError File::TryLock(Lock lock) const {
  int code = Refused(FileCall::kLock);
  if (code == 0) {
    OVERLAPPED where{};
    where.OffsetHigh = kLockOffsetHigh;
    const DWORD flags =
        LOCKFILE_FAIL_IMMEDIATELY | (lock == Lock::kExclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
    if (::LockFileEx(Native(handle_), flags, 0, 1, 0, &where)) return {};
    const DWORD error = ::GetLastError();
    code =
        error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING ? EWOULDBLOCK : ErrnoOf(error);
  }
  return {code == EWOULDBLOCK ? FileError::Kind::kInUse : FileError::Kind::kRead, code};
}

FileError File::Describe(Info& info) const {
  if (const int refused = Refused(FileCall::kStat)) return {FileError::Kind::kRead, refused};
  // Windows' own record of the file: mingw's fstat has no link count (it
  // is always 1) and no identity (st_ino is always 0).
  BY_HANDLE_FILE_INFORMATION information{};
  if (!::GetFileInformationByHandle(Native(handle_), &information)) {
    return {FileError::Kind::kRead, LastErrno()};
  }
  const DWORD attributes = information.dwFileAttributes;
  const DWORD type = ::GetFileType(Native(handle_));
  info.directory = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  info.regular = !info.directory && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0 &&
                 (attributes & FILE_ATTRIBUTE_DEVICE) == 0 && type == FILE_TYPE_DISK;
  info.pipe = type == FILE_TYPE_PIPE;
  info.device = type == FILE_TYPE_CHAR || (attributes & FILE_ATTRIBUTE_DEVICE) != 0;
  info.links = information.nNumberOfLinks;
  info.size = static_cast<std::int64_t>(
      (static_cast<std::uint64_t>(information.nFileSizeHigh) << 32) | information.nFileSizeLow);
  // In 100 ns steps from 1601; the same moment as on POSIX, so that a
  // file written since it was opened is told the same way.
  constexpr std::int64_t kFrom1601To1970 = 116444736000000000;
  const auto written = static_cast<std::int64_t>(
      (static_cast<std::uint64_t>(information.ftLastWriteTime.dwHighDateTime) << 32) |
      information.ftLastWriteTime.dwLowDateTime);
  info.modified_ns = (written - kFrom1601To1970) * 100;
  return {};
}

FileError File::ReadSome(std::int64_t offset, std::span<char> out, std::size_t& read) const {
  read = 0;
  if (offset < 0) return {FileError::Kind::kRead, EINVAL};
  if (const int refused = Refused(FileCall::kRead)) return {FileError::Kind::kRead, refused};
  // A read at an offset of its own; the file's position, which Write does
  // not use, is left to whatever it becomes.
  OVERLAPPED where{};
  where.Offset = static_cast<DWORD>(offset & 0xFFFFFFFF);
  where.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
  DWORD n = 0;
  const auto size = static_cast<DWORD>(std::min<std::size_t>(out.size(), 1u << 30));
  if (!::ReadFile(Native(handle_), out.data(), size, &n, &where)) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_HANDLE_EOF) return {};
    return {FileError::Kind::kRead, ErrnoOf(error)};
  }
  read = n;
  return {};
}

FileError File::Write(std::string_view bytes) const {
  // The files this program writes are made new and only ever grow, so a
  // write goes at the end; a positioned read in between moves the
  // position Windows keeps, which is therefore never relied on.
  LARGE_INTEGER none{};
  if (!bytes.empty() && !::SetFilePointerEx(Native(handle_), none, nullptr, FILE_END)) {
    return {FileError::Kind::kWrite, LastErrno()};
  }
  while (!bytes.empty()) {
    if (const int refused = Refused(FileCall::kWrite)) return {FileError::Kind::kWrite, refused};
    DWORD n = 0;
    const auto size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    if (!::WriteFile(Native(handle_), bytes.data(), size, &n, nullptr)) {
      return {FileError::Kind::kWrite, LastErrno()};
    }
    if (n == 0) return {FileError::Kind::kWrite, EIO};
    bytes.remove_prefix(n);
  }
  return {};
}

FileError File::Sync() const {
  if (const int refused = Refused(FileCall::kSync)) return {FileError::Kind::kWrite, refused};
  if (!::FlushFileBuffers(Native(handle_))) return {FileError::Kind::kWrite, LastErrno()};
  return {};
}

namespace {

// What of a replaced file's attributes its successor keeps: read-only
// above all, which Linux keeps in the mode, and hidden, system, archive
// and not-indexed, which a user or a backup may have set.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                  FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                  FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// The attributes of the regular file at wide, or nothing.
std::optional<DWORD> RegularFileAttributes(const std::wstring& wide) {
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES ||
      (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
    return std::nullopt;
  }
  return attributes;
}

// Runs change on a read-only file at wide that the system refused it on,
// with the attribute cleared for that moment, as POSIX, which asks only
// the directory whether a name may be replaced or removed. The attribute
// is put back when the change fails too.
template <typename Change>
bool ChangeEvenIfReadOnly(const std::wstring& wide, const Change& change) {
  if (change()) return true;
  const DWORD error = ::GetLastError();
  const std::optional<DWORD> attributes = RegularFileAttributes(wide);
  if (error != ERROR_ACCESS_DENIED || !attributes || !(*attributes & FILE_ATTRIBUTE_READONLY) ||
      !::SetFileAttributesW(wide.c_str(), *attributes & ~FILE_ATTRIBUTE_READONLY)) {
    ::SetLastError(error);
    return false;
  }
  if (change()) return true;
  const DWORD again = ::GetLastError();
  ::SetFileAttributesW(wide.c_str(), *attributes);
  ::SetLastError(again);
  return false;
}

}  // namespace

void File::TakeOwnerAndModeOf(const std::string& path) const {
  // Access rights come from the directory, as the old file's did; the
  // attributes are the old file's, so a read-only database stays one
  // after a conversion, as its mode does on Linux. Set through the handle
  // before the rename, so the new name never shows a file without them.
  const std::optional<std::wstring> wide = Wide(path);
  if (!wide) return;
  const std::optional<DWORD> attributes = RegularFileAttributes(*wide);
  if (!attributes) return;
  FILE_BASIC_INFO basic{};  // times of zero are left as they are
  basic.FileAttributes = (*attributes & kKeptAttributes) != 0 ? (*attributes & kKeptAttributes)
                                                              : FILE_ATTRIBUTE_NORMAL;
  ::SetFileInformationByHandle(Native(handle_), FileBasicInfo, &basic, sizeof basic);
}

bool File::NamedBy(const std::string& path) const {
  const std::optional<std::wstring> wide = Wide(path);
  if (!wide) return false;
  const HANDLE named = OpenForLook(*wide);
  if (named == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION held{};
  BY_HANDLE_FILE_INFORMATION there{};
  const bool same = ::GetFileInformationByHandle(Native(handle_), &held) &&
                    ::GetFileInformationByHandle(named, &there) &&
                    held.dwVolumeSerialNumber == there.dwVolumeSerialNumber &&
                    held.nFileIndexHigh == there.nFileIndexHigh &&
                    held.nFileIndexLow == there.nFileIndexLow;
  ::CloseHandle(named);
  return same;
}

FileError RenameFile(const std::string& from, const std::string& to, const FileCallGate* gate) {
  if (const int refused = RefusedWith(gate, FileCall::kRename)) {
    return {FileError::Kind::kReplace, refused};
  }
  const std::optional<std::wstring> wide_from = Wide(from);
  const std::optional<std::wstring> wide_to = Wide(to);
  if (!wide_from || !wide_to) return {FileError::Kind::kReplace, EINVAL};
  // In one step, and on the disk before the call returns.
  const auto move = [&] {
    return ::MoveFileExW(wide_from->c_str(), wide_to->c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  };
  if (!ChangeEvenIfReadOnly(*wide_to, move)) {
    const DWORD error = ::GetLastError();
    // Windows says "access denied" for a directory under the new name; it
    // is no matter of rights, and the user is not sent looking for one.
    const DWORD attributes = ::GetFileAttributesW(wide_to->c_str());
    if (error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      return {FileError::Kind::kReplace, EISDIR};
    }
    return {FileError::Kind::kReplace, ErrnoOf(error)};
  }
  return {};
}

FileError RemoveFile(const std::string& path) {
  const std::optional<std::wstring> wide = Wide(path);
  if (!wide) return {FileError::Kind::kCreate, ENOENT};
  // A leftover that took a read-only database's attributes goes all the same.
  if (!ChangeEvenIfReadOnly(*wide, [&] { return ::DeleteFileW(wide->c_str()) != 0; })) {
    return {FileError::Kind::kCreate, LastErrno()};
  }
  return {};
}

FileError MakeDirectory(const std::string& path) {
  // In UTF-16: a narrow name would be read in the system's code page, and
  // a directory named in Chinese made under another name or not at all.
  const std::optional<std::wstring> wide = Wide(path);
  if (!wide) return {FileError::Kind::kCreate, EINVAL};
  if (!::CreateDirectoryW(wide->c_str(), nullptr)) return {FileError::Kind::kCreate, LastErrno()};
  return {};
}

void SyncDirectory(const std::string& /*dir*/) {
  // MOVEFILE_WRITE_THROUGH has already put the new name on the disk.
}

bool DirectoryWritable(const std::string&) { return true; }

bool FileExists(const std::string& path) {
  const std::optional<std::wstring> wide = Wide(path);
  return wide && ::GetFileAttributesW(wide->c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool NameExists(const std::string& path) {
  // GetFileAttributesW does not follow a symbolic link or junction: a link
  // whose target is gone still answers with its own attributes.
  const std::optional<std::wstring> wide = Wide(path);
  return wide && ::GetFileAttributesW(wide->c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string DirectoryOf(std::string_view path) {
  // Windows takes both separators.
  const std::size_t slash = path.find_last_of("/\\");
  if (slash == std::string_view::npos) return "./";
  return std::string(path.substr(0, slash + 1));
}

std::optional<std::string> ResolveAppDir() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return std::nullopt;
    if (n < buffer.size()) {
      buffer.resize(n);
      break;
    }
    buffer.resize(buffer.size() * 2);  // cut short: a longer path
  }
  std::string path = codec::Utf8FromWideReplacing(buffer);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return DirectoryOf(path);
}

// Large pages need a privilege an ordinary user lacks on Windows.
LargeMemory LargeMemory::Take(std::size_t bytes) {
  LargeMemory memory;
  memory.data_ = static_cast<char*>(std::calloc(bytes == 0 ? 1 : bytes, 1));
  if (memory.data_ != nullptr) memory.size_ = bytes;
  return memory;
}

LargePageHeap::LargePageHeap(std::size_t bytes) { static_cast<void>(bytes); }
LargePageHeap::~LargePageHeap() = default;

void LargeMemory::Free() {
  std::free(data_);
  data_ = nullptr;
  size_ = 0;
}

}  // namespace guishudi
