// RunRedirected on Windows: the standard streams handed over as handles of
// files, or none at all for a closed one, as a program started without a
// console or with its output closed meets them.
// clang-format off
#include <windows.h>
#include <psapi.h>  // after windows.h, which it needs
// clang-format on

#include <string>

#include "tests/support/run_program_windows.h"
#include "tests/support/run_redirected.h"

namespace guishudi::test {
namespace {

// An inheritable handle of the stream's file, or null for a closed one.
// A directory opens too, as a user's redirection of one would hand it over.
HANDLE Open(const Stream& stream, bool write) {
  if (stream.kind == Stream::Kind::kClosed) return nullptr;
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return ::CreateFileW(Wide(stream.path).c_str(), write ? GENERIC_WRITE : GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                       write ? CREATE_ALWAYS : OPEN_EXISTING,
                       write ? FILE_ATTRIBUTE_NORMAL : FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

}  // namespace

Measured RunRedirected(const std::string& program, const std::vector<std::string>& args,
                       const Stream& in, const Stream& out) {
  Measured run;
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE err_read = nullptr;
  HANDLE err_write = nullptr;
  if (!::CreatePipe(&err_read, &err_write, &inherit, 0)) return run;
  ::SetHandleInformation(err_read, HANDLE_FLAG_INHERIT, 0);
  const HANDLE in_handle = Open(in, false);
  const HANDLE out_handle = Open(out, true);
  PROCESS_INFORMATION process{};
  const bool started = in_handle != INVALID_HANDLE_VALUE && out_handle != INVALID_HANDLE_VALUE &&
                       Launch(program, args, in_handle, out_handle, err_write, process);
  for (const HANDLE handle : {in_handle, out_handle, err_write}) {
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
  }
  if (!started) {
    ::CloseHandle(err_read);
    return run;
  }
  char buffer[4096];
  DWORD n = 0;
  while (::ReadFile(err_read, buffer, sizeof buffer, &n, nullptr) && n > 0)
    run.err.append(buffer, n);
  ::CloseHandle(err_read);
  ::WaitForSingleObject(process.hProcess, INFINITE);
  PROCESS_MEMORY_COUNTERS memory{};
  if (::GetProcessMemoryInfo(process.hProcess, &memory, sizeof memory)) {
    run.peak_kb = static_cast<long>(memory.PeakWorkingSetSize / 1024);
  }
  run.status = Finish(process);
  return run;
}

}  // namespace guishudi::test
