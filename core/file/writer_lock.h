// The lock of the one writer a directory may have at a time.
//
// A conversion (the window's or the command line's) and an import each
// take several steps: sources set aside and written, the database built
// and renamed. Two of them at once in one directory would interleave those
// steps and leave a database made of both, or sources of one beside the
// database of the other. So each holds this lock, on a file of its own in
// the directory, from its first step to its last; a second writer finds it
// held and is refused at once, whatever step the first has reached. The
// file is made when it is missing and its name removed when the writer is
// done, so nothing stays behind in the user's directory.
#pragma once

#include <string>

#include "core/file/file.h"

namespace guishudi {

class WriterLock {
 public:
  WriterLock() = default;
  ~WriterLock() { Release(); }
  WriterLock(const WriterLock&) = delete;
  WriterLock& operator=(const WriterLock&) = delete;

  // Holds dir's lock (dir ends in '/'), without waiting: kInUse when
  // another writer holds it. Any other failure (a directory nobody may
  // write to, a file system without locks) holds nothing and is fine: the
  // writer's own files then fail, or succeed, as they would without it.
  // gate, when given, is asked before every call; it must outlive the lock.
  [[nodiscard]] FileError Hold(const std::string& dir, const FileCallGate* gate = nullptr);

  [[nodiscard]] bool held() const { return file_.is_open(); }

  // Removes the file's name, while still holding it, then lets go.
  void Release();

 private:
  File file_;
  std::string path_;
};

}  // namespace guishudi
