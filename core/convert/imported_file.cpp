#include "core/convert/imported_file.h"

#include <cerrno>

#include "core/query/address_reader.h"

namespace guishudi {

ImportedFile ImportedFile::Read(const std::string& path, std::int64_t max_size,
                                const FileCallGate* gate) {
  ImportedFile imported;
  imported.file_ = DataFile::Open(path, DataFile::Lock::kShared, gate);
  const DataFile& file = imported.file_;
  if (!file.Usable()) {
    imported.status_ = file.HeldElsewhere()
                           ? FileError{FileError::Kind::kInUse, EWOULDBLOCK}
                           : FileError{FileError::Kind::kRead, file.OpenError().code};
    return imported;
  }
  std::int64_t size = 0;
  if (const FileError e = file.Size(size); !e.ok()) {
    imported.status_ = e;
    return imported;
  }
  if (size > max_size) {
    imported.status_ = {FileError::Kind::kRead, EFBIG};
    return imported;
  }
  imported.bytes_.assign(static_cast<std::size_t>(size), '\0');
  imported.status_ = ReadExactly(file, 0, imported.bytes_);
  // Read in pieces: a program that wrote the file meanwhile may have
  // changed some of them, and the bytes are then of neither version.
  if (imported.status_.ok() && file.ChangedSinceOpen()) {
    imported.status_ = {FileError::Kind::kRead, EAGAIN};
  }
  if (!imported.status_.ok()) imported.bytes_.clear();
  return imported;
}

}  // namespace guishudi
