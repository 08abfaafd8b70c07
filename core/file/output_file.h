// The files the converter writes, and the lock it holds on the database it
// replaces, through the file layer (file.h).
//
// Every file here is held with an exclusive, non-blocking flock, the same
// lock DataFile takes, so two copies of the program never write the same
// file at once: the second one is told the file is in use instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/file/file.h"

namespace guishudi {

// A file written from the start through a large buffer, under a fixed name
// in the directory of its final place. Unless it was committed, the file is
// removed when the object goes away, but only if this object created or
// locked it: a file another process holds is never touched.
class OutputFile {
 public:
  // gate, when given, is asked before every system call that can fail; it
  // must outlive the object.
  OutputFile(std::string path, const FileCallGate* gate, std::size_t buffer_size);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Creates the file new and locks it. A file left under the name by a
  // killed conversion is removed first; anything else there (a link, a
  // file with other links, one another conversion holds) is left alone and
  // the open fails (see ClearLeftover).
  [[nodiscard]] FileError Open();

  // Buffered; the first error sticks and every later call gives it again.
  [[nodiscard]] FileError Append(std::string_view bytes);
  [[nodiscard]] FileError Flush();

  // Reads exactly out.size() bytes at offset of what was flushed so far.
  [[nodiscard]] FileError ReadAt(std::int64_t offset, std::span<char> out) const;

  // Flushes the file to the disk and renames it over target in one step,
  // keeping target's mode, and its owner where the process may give it;
  // then the directory entry is flushed too.
  // On failure target is untouched and this file is still removed later.
  [[nodiscard]] FileError CommitAs(const std::string& target);

  [[nodiscard]] const std::string& path() const { return path_; }

 private:
  FileError Fail(FileError error);

  std::string path_;
  const FileCallGate* gate_;
  std::vector<char> buffer_;
  std::size_t buffered_ = 0;
  File file_;
  bool owned_ = false;      // created or locked by this object
  bool committed_ = false;  // renamed into place: no longer ours to remove
  FileError error_;
};

// An exclusive lock on an existing file, held until the object goes away,
// so that nobody opens the database while it is being replaced.
class FileLock {
 public:
  FileLock() = default;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // kInUse when another holder has the file locked; kReplace with ELOOP
  // when path is a symbolic link, which is never replaced. When there is
  // no regular file at path, or it cannot be opened, there is nothing to
  // guard and the result is ok, holding nothing. Never waits.
  [[nodiscard]] FileError Acquire(const std::string& path);

  // Lets go of the file early, where the system cannot replace a file
  // that is held (see kRenameReplacesHeldFiles); elsewhere keeps it.
  void ReleaseForReplace() {
    if constexpr (!kRenameReplacesHeldFiles) file_.Close();
  }

 private:
  File file_;
};

// Removes the regular file at path if no OutputFile holds it any more: one
// left behind by a process that was killed while writing it. A symbolic
// link, a file with other links, or a file a living writer still holds, is
// left alone.
void RemoveAbandonedFile(const std::string& path);

}  // namespace guishudi
