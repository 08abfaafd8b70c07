#include "core/file/window_lock.h"

#include <cerrno>
#include <utility>

#include "core/file/file_names.h"

namespace guishudi {
namespace {

// A name another holder removed between our open and our lock names no
// file anyone else will lock: the open is tried again on what stands there
// now, a few times, the last answer kept.
constexpr int kAttempts = 3;

}  // namespace

WindowLock::WindowLock(WindowLock&& other) noexcept
    : file_(std::move(other.file_)),
      path_(std::move(other.path_)),
      window_(std::exchange(other.window_, false)) {}

WindowLock& WindowLock::operator=(WindowLock&& other) noexcept {
  if (this != &other) {
    Release();
    file_ = std::move(other.file_);
    path_ = std::move(other.path_);
    window_ = std::exchange(other.window_, false);
  }
  return *this;
}

FileError WindowLock::HoldAsWindow(const std::string& dir, const FileCallGate* gate) {
  Release();
  const std::string path = dir + std::string(files::kWindowLock);
  FileError e;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    File file;
    e = File::Open(path, File::Mode::kCreateNew, gate, file);
    const bool made = e.ok();
    // One a window left when it was killed is there, and taken over.
    if (e.code == EEXIST) e = File::Open(path, File::Mode::kRead, gate, file);
    if (e.kind == FileError::Kind::kInUse) return e;  // Windows: held open by another window
    if (!e.ok()) return {};
    e = file.TryLock(File::Lock::kExclusive);
    if (e.kind == FileError::Kind::kInUse) return e;
    if (!e.ok()) {
      // A file system without locks: nothing to hold, nor to leave behind.
      file.Close();
      if (made) static_cast<void>(RemoveFile(path));
      return {};
    }
    if (file.NamedBy(path)) {
      file_ = std::move(file);
      path_ = path;
      window_ = true;
      return {};
    }
  }
  return {};
}

FileError WindowLock::HoldAsWriter(const std::string& dir, const FileCallGate* gate) {
  Release();
  const std::string path = dir + std::string(files::kWindowLock);
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    File file;
    FileError e = File::Open(path, File::Mode::kRead, gate, file);
    // Missing: no window runs here. Unreadable: none can be told, and the
    // database's lock still keeps the writer from a window that reads it.
    if (e.kind == FileError::Kind::kInUse) return e;
    if (!e.ok()) return {};
    e = file.TryLock(File::Lock::kShared);
    if (e.kind == FileError::Kind::kInUse) return e;
    if (!e.ok()) return {};
    if (file.NamedBy(path)) {
      file_ = std::move(file);
      path_ = path;
      return {};
    }
  }
  return {};
}

void WindowLock::Release() {
  if (window_ && file_.is_open() && file_.NamedBy(path_)) static_cast<void>(RemoveFile(path_));
  file_.Close();
  path_.clear();
  window_ = false;
}

}  // namespace guishudi
