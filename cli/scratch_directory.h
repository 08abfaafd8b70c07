// A directory of the program's own for files it makes on the way to an
// answer (an xlsx workbook is written whole before it can be copied out).
#pragma once

#include <string>

namespace guishudi::cli {

class ScratchDirectory {
 public:
  // Made new under the system's temporary directory, with a name nobody
  // else has; not ok() when it cannot be made.
  ScratchDirectory();
  // Removed, with everything in it.
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  [[nodiscard]] bool ok() const { return !path_.empty(); }
  // name's path in the directory.
  [[nodiscard]] std::string File(const std::string& name) const { return path_ + name; }

 private:
  std::string path_;  // ends in '/'; empty when not made
};

}  // namespace guishudi::cli
