#include "core/file/data_file.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <utility>

namespace guishudi {

DataFile::DataFile(DataFile&& other) noexcept
    : state_(std::exchange(other.state_, State::kUnusable)),
      lock_(other.lock_),
      file_(std::move(other.file_)),
      open_error_(std::exchange(other.open_error_, {})),
      in_memory_(std::exchange(other.in_memory_, false)),
      opened_(other.opened_),
      image_(std::move(other.image_)),
      image_size_(std::exchange(other.image_size_, 0)),
      extension_header_(std::exchange(other.extension_header_, std::nullopt)) {}

DataFile& DataFile::operator=(DataFile&& other) noexcept {
  if (this != &other) {
    Close();
    state_ = std::exchange(other.state_, State::kUnusable);
    lock_ = other.lock_;
    file_ = std::move(other.file_);
    open_error_ = std::exchange(other.open_error_, {});
    in_memory_ = std::exchange(other.in_memory_, false);
    opened_ = other.opened_;
    image_ = std::move(other.image_);
    image_size_ = std::exchange(other.image_size_, 0);
    extension_header_ = std::exchange(other.extension_header_, std::nullopt);
  }
  return *this;
}

DataFile DataFile::Open(const std::string& path, Lock lock, const FileCallGate* gate) {
  DataFile db;
  db.state_ = State::kUnusable;
  db.lock_ = lock;
  // Only a regular file is a database; a directory of that name is not.
  db.open_error_ = File::Open(path, File::Mode::kRead, gate, db.file_);
  if (db.open_error_.ok()) {
    db.open_error_ =
        db.file_.TryLock(lock == Lock::kShared ? File::Lock::kShared : File::Lock::kExclusive);
  }
  if (!db.open_error_.ok()) {
    db.file_.Close();
    return db;
  }
  // What a later write is told by; a file that cannot even say this is
  // read as it is, as before.
  static_cast<void>(db.file_.Describe(db.opened_));
  db.state_ = State::kOpen;
  return db;
}

bool DataFile::ChangedSinceOpen() const {
  if (!Usable() || in_memory_) return false;
  File::Info now;
  if (!file_.Describe(now).ok()) return false;  // the next read will say why
  return now.size != opened_.size || now.modified_ns != opened_.modified_ns;
}

const format::ExtensionHeader* DataFile::KeptExtensionHeader() const {
  // A file in memory cannot change; one read from the system costs a look
  // at its size and time, which is still one call against the several
  // reads the kept header spares.
  if (!extension_header_ || ChangedSinceOpen()) return nullptr;
  return &*extension_header_;
}

void DataFile::KeepExtensionHeader(const format::ExtensionHeader& header) const {
  if (!Usable()) return;
  extension_header_ = header;
}

void DataFile::Close() {
  file_.Close();
  if (state_ == State::kOpen) state_ = State::kUnusable;
  in_memory_ = false;
  image_ = LargeMemory();
  image_size_ = 0;
  extension_header_.reset();
}

FileError DataFile::Size(std::int64_t& size) const {
  if (!Usable()) return {FileError::Kind::kRead, EBADF};
  if (in_memory_) {
    size = static_cast<std::int64_t>(image_size_);
    return {};
  }
  return file_.Size(size);
}

FileError DataFile::ReadAt(std::int64_t offset, std::span<char> out, std::size_t& read) const {
  read = 0;
  if (!Usable()) return {FileError::Kind::kRead, EBADF};
  if (offset < 0) return {FileError::Kind::kRead, EINVAL};
  if (in_memory_) {
    // As a read at the end of a file: fewer bytes, or none, past the end.
    const auto start = static_cast<std::size_t>(
        std::min<std::int64_t>(offset, static_cast<std::int64_t>(image_size_)));
    read = std::min(out.size(), image_size_ - start);
    std::copy_n(image_.data() + start, read, out.data());
    return {};
  }
  return file_.ReadAt(offset, out, read);
}

bool DataFile::ReadIntoMemory(std::size_t max_bytes) {
  if (in_memory_) return true;
  std::int64_t size = 0;
  if (!Size(size).ok() || static_cast<std::uint64_t>(size) > max_bytes) return false;
  // In whole large pages where the bound leaves room for them: a few
  // faults instead of one every 4 KiB.
  const auto bytes = static_cast<std::size_t>(size);
  const std::size_t rounded = LargeMemory::RoundedUp(bytes);
  LargeMemory image = LargeMemory::Take(rounded <= max_bytes ? rounded : bytes);
  if (image.data() == nullptr) return false;
  std::size_t read = 0;
  if (!ReadAt(0, std::span(image.data(), bytes), read).ok() || read != bytes) return false;
  image_ = std::move(image);
  image_size_ = bytes;
  in_memory_ = true;
  // Kept from reads of the file as opened, which the copy may no longer be.
  extension_header_.reset();
  return true;
}

}  // namespace guishudi
