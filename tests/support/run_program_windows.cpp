// Running programs on Windows: CreateProcessW. RunProgram serves each of
// the three pipes with a thread of its own, so that neither the test nor
// the program can stall on a full pipe: reads on Windows pipes block, and
// there is no poll.
#include "tests/support/run_program_windows.h"

#include <gtest/gtest.h>
// clang-format off
#include <windows.h>
#include <psapi.h>  // after windows.h, which it needs
// clang-format on

#include <algorithm>
#include <string>
#include <thread>

#include "tests/support/run_program.h"

namespace guishudi::test {

std::wstring Wide(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  const int needed = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(needed), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), needed);
  return wide;
}

namespace {

// One argument quoted as the C runtime's wmain splits a command line:
// backslashes are literal unless they come before a quote.
void AppendQuoted(std::wstring& line, const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    line += arg;
    return;
  }
  line += L'"';
  std::size_t backslashes = 0;
  for (const wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    if (c == L'"') backslashes = backslashes * 2 + 1;
    line.append(backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  line.append(backslashes * 2, L'\\');
  line += L'"';
}

void ReadAll(HANDLE from, std::string& into) {
  char buffer[65536];
  DWORD n = 0;
  while (::ReadFile(from, buffer, sizeof buffer, &n, nullptr) && n > 0) into.append(buffer, n);
  ::CloseHandle(from);
}

std::wstring CommandLine(const std::string& program, const std::vector<std::string>& args) {
  std::wstring line;
  AppendQuoted(line, Wide(program));
  for (const std::string& arg : args) {
    line += L' ';
    AppendQuoted(line, Wide(arg));
  }
  return line;
}

}  // namespace

bool Launch(const std::string& program, const std::vector<std::string>& args, HANDLE in, HANDLE out,
            HANDLE err, PROCESS_INFORMATION& process) {
  std::wstring line = CommandLine(program, args);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = err;
  const std::wstring application = Wide(program);
  // Under wine on a busy machine a start now and then fails with
  // ERROR_INTERNAL_ERROR before the program runs a single instruction;
  // nothing was started, so asking again is safe. Any other error stands.
  constexpr int kStarts = 5;
  for (int start = 1;; ++start) {
    if (::CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                         nullptr, &startup, &process)) {
      return true;
    }
    if (::GetLastError() != ERROR_INTERNAL_ERROR || start == kStarts) return false;
    ::Sleep(static_cast<DWORD>(200 * start));
  }
}

int Finish(PROCESS_INFORMATION& process) {
  ::CloseHandle(process.hThread);
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  const bool known = ::GetExitCodeProcess(process.hProcess, &status);
  ::CloseHandle(process.hProcess);
  return known ? static_cast<int>(status) : -1;
}

Exit RunProgram(const std::string& program, const std::vector<std::string>& args,
                std::string_view input) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE in_read = nullptr, in_write = nullptr, out_read = nullptr, out_write = nullptr,
         err_read = nullptr, err_write = nullptr;
  if (!::CreatePipe(&in_read, &in_write, &inherit, 0) ||
      !::CreatePipe(&out_read, &out_write, &inherit, 0) ||
      !::CreatePipe(&err_read, &err_write, &inherit, 0)) {
    ADD_FAILURE() << "CreatePipe failed";
    return {};
  }
  // The test's own ends stay in the test.
  ::SetHandleInformation(in_write, HANDLE_FLAG_INHERIT, 0);
  ::SetHandleInformation(out_read, HANDLE_FLAG_INHERIT, 0);
  ::SetHandleInformation(err_read, HANDLE_FLAG_INHERIT, 0);

  PROCESS_INFORMATION process{};
  const bool started = Launch(program, args, in_read, out_write, err_write, process);
  ::CloseHandle(in_read);
  ::CloseHandle(out_write);
  ::CloseHandle(err_write);
  if (!started) {
    ADD_FAILURE() << "cannot start " << program << " (error " << ::GetLastError() << ")";
    ::CloseHandle(in_write);
    ::CloseHandle(out_read);
    ::CloseHandle(err_read);
    return {};
  }

  Exit run;
  std::thread feed([in_write, input] {
    std::string_view left = input;
    DWORD n = 0;
    while (!left.empty() &&
           ::WriteFile(in_write, left.data(), static_cast<DWORD>(left.size()), &n, nullptr)) {
      left.remove_prefix(n);
    }
    ::CloseHandle(in_write);
  });
  std::thread errors([err_read, &run] { ReadAll(err_read, run.err); });
  ReadAll(out_read, run.out);
  errors.join();
  feed.join();
  run.status = Finish(process);
  return run;
}

namespace {

// The null device, inheritable, for a stream nothing is read from or kept.
HANDLE Null(bool write) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return ::CreateFileW(L"NUL", write ? GENERIC_WRITE : GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
}

// An inheritable temporary file that goes when its last handle closes.
HANDLE TemporaryFile() {
  wchar_t dir[MAX_PATH + 1];
  wchar_t name[MAX_PATH + 1];
  if (::GetTempPathW(MAX_PATH + 1, dir) == 0 || ::GetTempFileNameW(dir, L"gsd", 0, name) == 0) {
    return INVALID_HANDLE_VALUE;
  }
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return ::CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       &inherit, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
}

std::string ReadBack(HANDLE file) {
  std::string bytes;
  ::SetFilePointer(file, 0, nullptr, FILE_BEGIN);
  char buffer[65536];
  DWORD n = 0;
  while (::ReadFile(file, buffer, sizeof buffer, &n, nullptr) && n > 0) bytes.append(buffer, n);
  ::CloseHandle(file);
  return bytes;
}

}  // namespace

Exit RunMeasured(const std::string& program, const std::vector<std::string>& args) {
  // Files, not pipes: nothing to read while it runs, and nothing it writes
  // can fill up and stop it.
  const HANDLE in = Null(false);
  const HANDLE out = TemporaryFile();
  const HANDLE err = TemporaryFile();
  Exit run;
  PROCESS_INFORMATION process{};
  if (out == INVALID_HANDLE_VALUE || err == INVALID_HANDLE_VALUE ||
      !Launch(program, args, in, out, err, process)) {
    ADD_FAILURE() << "cannot start " << program << " (error " << ::GetLastError() << ")";
  } else {
    ::WaitForSingleObject(process.hProcess, INFINITE);
    PROCESS_MEMORY_COUNTERS memory{};
    if (::GetProcessMemoryInfo(process.hProcess, &memory, sizeof memory)) {
      run.peak_kb = static_cast<long>(memory.PeakWorkingSetSize / 1024);
    }
    run.status = Finish(process);
  }
  ::CloseHandle(in);
  run.out = ReadBack(out);
  run.err = ReadBack(err);
  return run;
}

Started StartProgram(const std::string& program, const std::vector<std::string>& args) {
  const HANDLE in = Null(false);
  const HANDLE out = Null(true);
  PROCESS_INFORMATION process{};
  const bool started = Launch(program, args, in, out, out, process);
  ::CloseHandle(in);
  ::CloseHandle(out);
  if (!started) return {};
  ::CloseHandle(process.hThread);
  return {reinterpret_cast<std::intptr_t>(process.hProcess)};
}

int WaitProgram(Started started) {
  const auto process = reinterpret_cast<HANDLE>(started.process);
  ::WaitForSingleObject(process, INFINITE);
  DWORD status = 0;
  const bool known = ::GetExitCodeProcess(process, &status);
  ::CloseHandle(process);
  return known ? static_cast<int>(status) : -1;
}

void KillProgram(Started started) {
  // The status SIGKILL gives on POSIX, so that a test reads both alike.
  ::TerminateProcess(reinterpret_cast<HANDLE>(started.process), 128 + 9);
}

Conversation::Conversation(const std::string& program, const std::vector<std::string>& args) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE in_read = nullptr, in_write = nullptr, out_read = nullptr, out_write = nullptr;
  if (!::CreatePipe(&in_read, &in_write, &inherit, 0)) return;
  if (!::CreatePipe(&out_read, &out_write, &inherit, 0)) {
    ::CloseHandle(in_read);
    ::CloseHandle(in_write);
    return;
  }
  ::SetHandleInformation(in_write, HANDLE_FLAG_INHERIT, 0);
  ::SetHandleInformation(out_read, HANDLE_FLAG_INHERIT, 0);
  const HANDLE err = Null(true);
  PROCESS_INFORMATION process{};
  const bool launched = Launch(program, args, in_read, out_write, err, process);
  for (const HANDLE handle : {in_read, out_write, err}) ::CloseHandle(handle);
  to_program_ = reinterpret_cast<std::intptr_t>(in_write);
  from_program_ = reinterpret_cast<std::intptr_t>(out_read);
  if (!launched) return;
  ::CloseHandle(process.hThread);
  started_ = {reinterpret_cast<std::intptr_t>(process.hProcess)};
}

Conversation::~Conversation() {
  if (started_.ok()) Finish();
  for (const std::intptr_t handle : {to_program_, from_program_}) {
    if (handle != -1) ::CloseHandle(reinterpret_cast<HANDLE>(handle));
  }
}

bool Conversation::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD n = 0;
    if (!::WriteFile(reinterpret_cast<HANDLE>(to_program_), bytes.data(),
                     static_cast<DWORD>(bytes.size()), &n, nullptr) ||
        n == 0) {
      return false;
    }
    bytes.remove_prefix(n);
  }
  return true;
}

std::string Conversation::Receive(int timeout_ms) {
  // No poll on a pipe: look into it until something is there or the time
  // is up, then read only what is there, which never blocks.
  const auto pipe = reinterpret_cast<HANDLE>(from_program_);
  const ULONGLONG until = ::GetTickCount64() + static_cast<ULONGLONG>(timeout_ms);
  for (;;) {
    DWORD available = 0;
    if (!::PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr)) return {};
    if (available > 0) {
      std::string bytes(std::min<DWORD>(available, 4096), '\0');
      DWORD n = 0;
      if (!::ReadFile(pipe, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr)) return {};
      bytes.resize(n);
      return bytes;
    }
    if (::GetTickCount64() >= until) return {};
    ::Sleep(5);
  }
}

int Conversation::Finish() {
  if (to_program_ != -1) {
    ::CloseHandle(reinterpret_cast<HANDLE>(to_program_));
    to_program_ = -1;
  }
  if (from_program_ != -1) {
    char rest[4096];
    DWORD n = 0;
    while (::ReadFile(reinterpret_cast<HANDLE>(from_program_), rest, sizeof rest, &n, nullptr) &&
           n > 0) {
    }
  }
  const int status = started_.ok() ? WaitProgram(started_) : -1;
  started_ = {};
  return status;
}

}  // namespace guishudi::test
