// The file an import reads: read once, whole, into memory, and held open
// until the database is replaced, so that a file another program writes
// meanwhile is seen instead of giving a database neither version gives.
#pragma once

#include <cstdint>
#include <string>

#include "core/file/data_file.h"
#include "core/file/file_error.h"

namespace guishudi {

class ImportedFile {
 public:
  // Up to max_size bytes of the regular file at path. status is kRead
  // with EFBIG for a larger file, with the errno of File::Open for a name
  // that is no regular file (EISDIR, ESPIPE, EINVAL), and with EAGAIN when
  // the file was written while it was read. gate, when given, must outlive
  // the object.
  [[nodiscard]] static ImportedFile Read(const std::string& path, std::int64_t max_size,
                                         const FileCallGate* gate = nullptr);

  [[nodiscard]] const FileError& status() const { return status_; }
  [[nodiscard]] const std::string& bytes() const { return bytes_; }
  // Gives the bytes back once nothing needs them; the file stays held.
  void DropBytes() { bytes_ = std::string(); }

  // True when another program has written the file since it was read:
  // whatever was made of the bytes is no longer what the file says.
  [[nodiscard]] bool Changed() const { return file_.ChangedSinceOpen(); }

 private:
  FileError status_;
  std::string bytes_;
  DataFile file_;
};

}  // namespace guishudi
