// What the file layer does the same on every system, over the calls that
// file_posix.cpp and file_windows.cpp make.
#include "core/file/file.h"

#include <cerrno>
#include <utility>

namespace guishudi {

File::File(File&& other) noexcept
    : handle_(std::exchange(other.handle_, kNoHandle)),
      gate_(std::exchange(other.gate_, nullptr)) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = std::exchange(other.handle_, kNoHandle);
    gate_ = std::exchange(other.gate_, nullptr);
  }
  return *this;
}

FileError File::Open(const std::string& path, Mode mode, const FileCallGate* gate, File& out) {
  out.Close();
  out.gate_ = gate;
  const FileError::Kind kind =
      mode == Mode::kCreateNew ? FileError::Kind::kCreate : FileError::Kind::kRead;
  if (const int refused =
          RefusedWith(gate, mode == Mode::kCreateNew ? FileCall::kCreate : FileCall::kOpen)) {
    return {kind, refused};
  }
  if (const FileError e = out.OpenHandle(path, mode, kind); !e.ok()) return e;
  if (mode != Mode::kRead) return {};

  Info info;
  if (const FileError e = out.Describe(info); !e.ok()) {
    out.Close();
    return e;
  }
  if (!info.regular) {
    out.Close();
    return {kind, info.directory ? EISDIR : info.pipe ? ESPIPE : EINVAL};
  }
  return {};
}

PathKind KindOfPath(const std::string& path) {
  File file;
  if (const FileError e = File::Open(path, File::Mode::kInspect, nullptr, file); !e.ok()) {
    if (e.code == ENOENT || e.code == ENOTDIR) return PathKind::kAbsent;
    return e.code == ELOOP ? PathKind::kLink : PathKind::kOther;
  }
  File::Info info;
  if (!file.Describe(info).ok()) return PathKind::kOther;
  if (info.regular) return PathKind::kRegularFile;
  if (info.directory) return PathKind::kDirectory;
  if (info.pipe) return PathKind::kPipe;
  if (info.device) return PathKind::kDevice;
  return PathKind::kOther;
}

FileError File::ReadAt(std::int64_t offset, std::span<char> out, std::size_t& read) const {
  read = 0;
  if (offset < 0) return {FileError::Kind::kRead, EINVAL};
  while (read < out.size()) {
    std::size_t n = 0;
    if (const FileError e =
            ReadSome(offset + static_cast<std::int64_t>(read), out.subspan(read), n);
        !e.ok()) {
      return e;
    }
    if (n == 0) break;  // end of file
    read += n;
  }
  return {};
}

FileError File::Size(std::int64_t& size) const {
  Info info;
  const FileError e = Describe(info);
  if (e.ok()) size = info.size;
  return e;
}

}  // namespace guishudi
