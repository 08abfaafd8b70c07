// The standard streams on Windows. Reads and writes on Windows handles
// block, so there is nothing to wait for by hand; what Windows adds is the
// C library's text mode, which would turn every LF written into CR LF and
// take CRs out of what is read, and the console, which shows bytes in its
// own code page: UTF-8 for it is handed over as UTF-16.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <windows.h>

#include <cerrno>
#include <climits>
#include <string>

#include "cli/standard_streams.h"

namespace guishudi::cli {
namespace {

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && handle != nullptr && ::GetConsoleMode(handle, &mode);
}

int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      return EPIPE;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_ACCESS_DENIED:
      return EACCES;
    case ERROR_INVALID_HANDLE:
      return EBADF;
    default:
      return EIO;
  }
}

// The length of the longest start of text that ends on a whole UTF-8
// character, so that a character is never split between two writes.
std::size_t WholeCharacters(std::string_view text) {
  std::size_t end = text.size();
  for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
    const auto byte = static_cast<unsigned char>(text[text.size() - back]);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    if (length > back) end = text.size() - back;
    break;
  }
  return end;
}

bool WriteConsoleText(HANDLE console, std::string_view utf8, int& error) {
  while (!utf8.empty()) {
    // Pieces of at most 16 KiB, so that a large answer never needs a
    // large wide copy; each piece ends on a whole character.
    std::string_view piece = utf8.substr(0, 16384);
    if (piece.size() < utf8.size()) {
      const std::size_t whole = WholeCharacters(piece);
      if (whole > 0) piece = piece.substr(0, whole);
    }
    const int size = static_cast<int>(piece.size());
    const int wide_size = ::MultiByteToWideChar(CP_UTF8, 0, piece.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(wide_size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, piece.data(), size, wide.data(), wide_size);
    const wchar_t* at = wide.data();
    DWORD left = static_cast<DWORD>(wide.size());
    while (left > 0) {
      DWORD written = 0;
      if (!::WriteConsoleW(console, at, left, &written, nullptr) || written == 0) {
        error = ErrnoOf(::GetLastError());
        return false;
      }
      at += written;
      left -= written;
    }
    utf8.remove_prefix(piece.size());
  }
  return true;
}

}  // namespace

void OccupyClosedStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::_get_osfhandle(fd) < 0) {
      const int opened = ::_open("NUL", fd == 0 ? _O_WRONLY : _O_RDONLY);
      if (opened >= 0 && opened != fd) {
        ::_dup2(opened, fd);
        ::_close(opened);
      }
    }
    ::_setmode(fd, _O_BINARY);
  }
}

std::ptrdiff_t ReadInput(int fd, char* data, std::size_t size, int& error) {
  const int n = ::_read(fd, data, static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX)));
  if (n < 0) {
    error = errno;
    // A directory handed over as the input: said as POSIX says it, not as
    // the C library's "invalid argument".
    BY_HANDLE_FILE_INFORMATION information{};
    if (::GetFileInformationByHandle(HandleOf(fd), &information) &&
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
      error = EISDIR;
    }
  }
  return n;
}

std::ptrdiff_t ReadInputAt(int fd, std::int64_t offset, char* data, std::size_t size) {
  const std::int64_t position = ::_lseeki64(fd, 0, SEEK_CUR);
  if (position < 0 || ::_lseeki64(fd, offset, SEEK_SET) < 0) return -1;
  const int n = ::_read(fd, data, static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX)));
  if (::_lseeki64(fd, position, SEEK_SET) < 0) return -1;
  return n;
}

std::optional<RegularInput> RegularInputAt(int fd) {
  struct _stat64 input {};
  if (::_fstat64(fd, &input) != 0 || (input.st_mode & _S_IFMT) != _S_IFREG) return std::nullopt;
  const std::int64_t position = ::_lseeki64(fd, 0, SEEK_CUR);
  if (position < 0) return std::nullopt;
  return RegularInput{position, input.st_size};
}

bool WriteOutput(int fd, std::string_view bytes, int& error) {
  const HANDLE handle = HandleOf(fd);
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr) {
    error = EBADF;
    return false;
  }
  if (IsConsole(handle)) return WriteConsoleText(handle, bytes, error);
  while (!bytes.empty()) {
    DWORD written = 0;
    const auto size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    if (!::WriteFile(handle, bytes.data(), size, &written, nullptr)) {
      error = ErrnoOf(::GetLastError());
      return false;
    }
    if (written == 0) {
      error = EIO;  // a write of some bytes that wrote none: no way forward
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

bool IsTerminal(int fd) { return IsConsole(HandleOf(fd)); }

}  // namespace guishudi::cli
