// The one place the core asks the operating system about files: an open
// file, and the few things done to names. Every call that can fail gives a
// FileError with the errno behind it, and asks the gate first, so that a
// test can make any one of them fail. The system calls themselves live in
// one implementation file a platform (file_posix.cpp, file_windows.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/file/file_call.h"
#include "core/file/file_error.h"

namespace guishudi {

class File {
 public:
  enum class Mode {
    // Read only, without waiting: a named pipe would otherwise wait for a
    // writer. Only a regular file opens (EISDIR for a directory, ESPIPE
    // for a named pipe, as a positioned read of one fails, EINVAL for any
    // other kind); a failure is kRead.
    kRead,
    // Read only, without waiting, for a look at whatever stands under the
    // name: any kind of file, but never through a symbolic link (ELOOP).
    // A failure is kRead.
    kInspect,
    // Read and write, created new: never through a link, never over a
    // file that is there. A failure is kCreate.
    kCreateNew,
  };
  enum class Lock { kShared, kExclusive };
  struct Info {
    bool regular = false;
    bool directory = false;
    bool pipe = false;        // a named pipe, or one between two programs
    bool device = false;      // a character or block device, a console
    std::uint64_t links = 0;  // names the file has
    std::int64_t size = 0;
    std::int64_t modified_ns = 0;  // the last write, in nanoseconds since the epoch
  };
  File() = default;
  ~File() { Close(); }
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // gate, when given, is asked before every call on the file; it must
  // outlive the file.
  [[nodiscard]] static FileError Open(const std::string& path, Mode mode, const FileCallGate* gate,
                                      File& out);

  [[nodiscard]] bool is_open() const { return handle_ != kNoHandle; }
  void Close();

  // Without waiting: kInUse when another holder has it locked, kRead
  // otherwise. The lock goes with the file when it is closed.
  [[nodiscard]] FileError TryLock(Lock lock) const;

  // What the system tells of the open file. kRead.
  [[nodiscard]] FileError Describe(Info& info) const;
  [[nodiscard]] FileError Size(std::int64_t& size) const;

  // One read of up to out.size() bytes at offset (retried only when a
  // signal broke it off): read is 0 at the end of the file.
  [[nodiscard]] FileError ReadSome(std::int64_t offset, std::span<char> out,
                                   std::size_t& read) const;
  // Reads until out is full or the file ends: read is less than
  // out.size() only at the end of the file. EINVAL for a negative offset.
  [[nodiscard]] FileError ReadAt(std::int64_t offset, std::span<char> out, std::size_t& read) const;
  // Writes all of bytes at the file's position. kWrite.
  [[nodiscard]] FileError Write(std::string_view bytes) const;
  // Flushes the file to the disk. kWrite.
  [[nodiscard]] FileError Sync() const;

  // Gives the file the owner and the mode of the regular file at path,
  // where this process may give them (on Windows its attributes: read-only,
  // hidden, system, archive); nothing when there is none.
  void TakeOwnerAndModeOf(const std::string& path) const;

  // True when path still names this file. A lock is taken on the file,
  // but a name is what gets written or removed: once another process has
  // removed or replaced that name, the lock guards nothing.
  [[nodiscard]] bool NamedBy(const std::string& path) const;

 private:
  [[nodiscard]] int Refused(FileCall call) const { return RefusedWith(gate_, call); }
  // The system's own open, once the gate has let it: the handle, or the
  // error as kind. What was opened is told apart afterwards, the same way
  // on every system.
  [[nodiscard]] FileError OpenHandle(const std::string& path, Mode mode, FileError::Kind kind);

  // A descriptor on POSIX, a HANDLE on Windows.
  static constexpr std::intptr_t kNoHandle = -1;
  std::intptr_t handle_ = kNoHandle;
  const FileCallGate* gate_ = nullptr;
};

// Whether RenameFile can put a file in place of one that is still held
// open, by this process too. POSIX can; Windows cannot without the rename
// semantics of recent NTFS, which neither older systems nor wine have, so
// whoever holds the file being replaced lets go of it first.
#ifdef _WIN32
inline constexpr bool kRenameReplacesHeldFiles = false;
#else
inline constexpr bool kRenameReplacesHeldFiles = true;
#endif

// Renames from over to in one step, a read-only to as well (as POSIX asks
// only the directory). kReplace.
[[nodiscard]] FileError RenameFile(const std::string& from, const std::string& to,
                                   const FileCallGate* gate);

// Removes the name path, of a read-only file as well. kCreate.
[[nodiscard]] FileError RemoveFile(const std::string& path);

// Makes the directory path, one level, with the default permissions.
// kCreate; EEXIST when something is there already.
[[nodiscard]] FileError MakeDirectory(const std::string& path);

// Best effort: flushes the directory entries of dir to the disk.
void SyncDirectory(const std::string& dir);

// False when the system says this process may not make files in the
// directory dir (no permission, a read-only file system), as in a system
// install's program directory; true otherwise, a directory that is not there
// included, which the calls that follow then report. On Windows always
// true: its access lists are not asked here, and a failed creation there
// says what it says.
[[nodiscard]] bool DirectoryWritable(const std::string& dir);

// What stands under a name, looked at without following a link and
// without waiting on a pipe, the same on every system.
enum class PathKind {
  kAbsent,
  kRegularFile,
  kDirectory,
  kPipe,    // a named pipe (FIFO)
  kDevice,  // /dev/zero, a terminal, a disk
  kLink,    // a symbolic link (or, on Windows, a junction), wherever it leads
  kOther,   // anything else, or a name that cannot be looked at
};
[[nodiscard]] PathKind KindOfPath(const std::string& path);

// True when a file (of any kind) exists at path.
[[nodiscard]] bool FileExists(const std::string& path);

// True when path is a name in its directory, even one that leads nowhere
// (a symbolic link to a file that is gone).
[[nodiscard]] bool NameExists(const std::string& path);

// The directory part of path: everything up to and including its last '/',
// so the result always ends in '/'; "./" when path names no directory.
[[nodiscard]] std::string DirectoryOf(std::string_view path);

// The directory of the running executable, ending in '/', or nothing when
// the operating system cannot tell it.
[[nodiscard]] std::optional<std::string> ResolveAppDir();

}  // namespace guishudi
