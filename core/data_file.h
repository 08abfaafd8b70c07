// The file layer: the one place that talks to the operating system about
// "address.dat" and the program directory.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/file_call.h"

namespace guishudi {

// The handle of the open database, with the three states the program relies
// on: not yet opened (before start-up), open, and unusable (opening failed,
// or the handle was closed).
//
// Opening is read-only, only for a regular file that already exists, and
// locked without waiting: exclusively by the window and the converter, so
// that a second process that tries to open it while one of them holds it
// fails at once; shared by a read-only query of the command line, so that
// many of those may run side by side. Reads are positioned and never
// depend on a file position.
class DataFile {
 public:
  enum class State { kNotOpened, kOpen, kUnusable };
  enum class Lock { kExclusive, kShared };

  DataFile() = default;
  ~DataFile();
  DataFile(DataFile&& other) noexcept;
  DataFile& operator=(DataFile&& other) noexcept;
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;

  // Opens path as described above; on any failure the result is unusable.
  // gate, when given, is asked before every read (a test seam); it must
  // outlive the handle.
  [[nodiscard]] static DataFile Open(const std::string& path, const FileCallGate* gate = nullptr) {
    return Open(path, Lock::kExclusive, gate);
  }
  [[nodiscard]] static DataFile Open(const std::string& path, Lock lock,
                                     const FileCallGate* gate = nullptr);

  // Closes the file if it is open; the handle is unusable afterwards.
  void Close();

  [[nodiscard]] State state() const { return state_; }
  // A query may read the file only when this is true.
  [[nodiscard]] bool Usable() const { return state_ == State::kOpen; }
  // True when opening failed only because another holder has the file
  // locked: the database is there, but in use.
  [[nodiscard]] bool HeldElsewhere() const { return held_elsewhere_; }

  // The file's current size in bytes, or nothing when it cannot be told;
  // error_code, when given, then receives the errno.
  [[nodiscard]] std::optional<std::int64_t> Size(int* error_code = nullptr) const;

  // Reads up to out.size() bytes at offset, retrying short reads, and gives
  // the count read (less than asked only at the end of the file), or nothing
  // on an error or an unusable handle; error_code, when given, then receives
  // the errno (EBADF for an unusable handle, EINVAL for a negative offset).
  [[nodiscard]] std::optional<std::size_t> ReadAt(std::int64_t offset, std::span<char> out,
                                                  int* error_code = nullptr) const;

 private:
  State state_ = State::kNotOpened;
  int fd_ = -1;
  const FileCallGate* gate_ = nullptr;
  bool held_elsewhere_ = false;
};

// The directory part of path: everything up to and including its last '/',
// so the result always ends in '/'; "./" when path names no directory.
[[nodiscard]] std::string DirectoryOf(std::string_view path);

// The directory of the running executable, ending in '/', or nothing when
// the operating system cannot tell it.
[[nodiscard]] std::optional<std::string> ResolveAppDir();

// True when a file (of any kind) exists at path.
[[nodiscard]] bool FileExists(const std::string& path);

}  // namespace guishudi
