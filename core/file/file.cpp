// What the file layer does the same on every system, over the calls that
// file_posix.cpp and file_windows.cpp make.
#include "core/file/file.h"

#include <cerrno>

namespace guishudi {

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
