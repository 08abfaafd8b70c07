// The handle of "address.dat", through the file layer (file.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/file/file.h"
#include "core/format/address_extension.h"
#include "core/machine/large_memory.h"

namespace guishudi {

// The handle of the open database, with the three states the program relies
// on: not yet opened (before start-up), open, and unusable (opening failed,
// or the handle was closed).
//
// Opening is read-only, only for a regular file that already exists, and
// locked without waiting: shared by every reader (the window, a query of
// the command line, the library), so that any number of them read side by
// side; exclusively by a writer (the converter, an import), so that it
// fails at once while anyone reads, and every reader while it writes. The
// window keeps a second window and other writers out by a lock of its own
// (window_lock.h). Reads are positioned and never depend on a file
// position; once the file has been read into memory they are answered from
// there.
class DataFile {
 public:
  enum class State { kNotOpened, kOpen, kUnusable };
  enum class Lock { kExclusive, kShared };

  DataFile() = default;
  DataFile(DataFile&& other) noexcept;
  DataFile& operator=(DataFile&& other) noexcept;
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;

  // Opens path as described above; on any failure the result is unusable
  // and OpenError says why. gate, when given, is asked before every call
  // on the file, the opening included (a test seam); it must outlive the
  // handle.
  [[nodiscard]] static DataFile Open(const std::string& path, const FileCallGate* gate = nullptr) {
    return Open(path, Lock::kExclusive, gate);
  }
  [[nodiscard]] static DataFile Open(const std::string& path, Lock lock,
                                     const FileCallGate* gate = nullptr);

  // Closes the file if it is open; the handle is unusable afterwards.
  void Close();

  [[nodiscard]] State state() const { return state_; }
  // The lock it was opened with, or asked for when opening failed: what
  // the converter reopens it with.
  [[nodiscard]] Lock lock() const { return lock_; }
  // A query may read the file only when this is true.
  [[nodiscard]] bool Usable() const { return state_ == State::kOpen; }
  // Why opening failed: kInUse when another holder has the file locked
  // (the database is there, but in use), kRead with the errno otherwise
  // (ENOENT for a missing file, EISDIR for a directory, ESPIPE for a named
  // pipe, EINVAL for another kind of file). Fine when the file is open or
  // was never opened.
  [[nodiscard]] FileError OpenError() const { return open_error_; }
  [[nodiscard]] bool HeldElsewhere() const { return open_error_.kind == FileError::Kind::kInUse; }

  // The file's current size in bytes. kRead, with EBADF for an unusable
  // handle.
  [[nodiscard]] FileError Size(std::int64_t& size) const;

  // Reads up to out.size() bytes at offset, retrying short reads: read is
  // less than asked only at the end of the file. kRead, with EBADF for an
  // unusable handle and EINVAL for a negative offset.
  [[nodiscard]] FileError ReadAt(std::int64_t offset, std::span<char> out, std::size_t& read) const;

  // Reads the whole file into memory, from where ReadAt and Size answer
  // afterwards, for a caller that holds the file for many queries. The file
  // stays open and locked. A copy, not a mapping: another program that
  // truncates the file cannot fault this process. False, and nothing
  // changed, when the file is larger than max_bytes or cannot be read whole.
  [[nodiscard]] bool ReadIntoMemory(std::size_t max_bytes);
  [[nodiscard]] bool InMemory() const { return in_memory_; }
  // The file's bytes as read into memory, for a caller that walks much of
  // it at once; empty unless InMemory().
  [[nodiscard]] std::string_view Image() const {
    return in_memory_ ? std::string_view(image_.data(), image_size_) : std::string_view();
  }

  // True when another program has written the file since it was opened
  // (its size or the time of its last write differ; the lock is advisory,
  // so a plain copy over it is not stopped): reads from it would now mix
  // two files. False when the file is in memory, a copy nothing changes.
  [[nodiscard]] bool ChangedSinceOpen() const;

  // What the extension's reader found at the end of the file, kept so that
  // a query need not read it again: nothing when none is kept, or once
  // another program has written the file since it was opened.
  // KeepExtensionHeader is for what was read while the file was as opened;
  // a refused read is never kept.
  [[nodiscard]] const format::ExtensionHeader* KeptExtensionHeader() const;
  void KeepExtensionHeader(const format::ExtensionHeader& header) const;

 private:
  State state_ = State::kNotOpened;
  Lock lock_ = Lock::kShared;
  File file_;
  FileError open_error_;
  bool in_memory_ = false;
  File::Info opened_;  // what the file was when it was opened
  LargeMemory image_;  // the whole file, when in_memory_
  std::size_t image_size_ = 0;
  mutable std::optional<format::ExtensionHeader> extension_header_;
};

}  // namespace guishudi
