#include "core/source_lines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace guishudi {

std::optional<std::string> ReadWholeFile(const std::string& path, const FileCallGate* gate,
                                         FileError* error) {
  const auto fail = [&](int code) -> std::optional<std::string> {
    if (error != nullptr) *error = {FileError::Kind::kRead, code};
    return std::nullopt;
  };
  // O_NONBLOCK: a named pipe would otherwise wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return fail(errno);
  int code = 0;
  std::optional<std::string> content;
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    code = errno;
  } else if (!S_ISREG(info.st_mode)) {
    code = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
  } else {
    // Read straight into the result; one byte more than the size tells a
    // file that grew meanwhile, which is then read on to its end.
    std::string bytes(static_cast<std::size_t>(info.st_size) + 1, '\0');
    std::size_t done = 0;
    for (;;) {
      if (done == bytes.size()) bytes.resize(bytes.size() * 2);
      if (const int refused = RefusedWith(gate, FileCall::kRead)) {
        code = refused;
        break;
      }
      const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        code = errno;
        break;
      }
      if (n == 0) {
        bytes.resize(done);
        content = std::move(bytes);
        break;
      }
      done += static_cast<std::size_t>(n);
    }
  }
  ::close(fd);
  if (!content) return fail(code);
  return content;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\r' && c != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    // CR LF is one line end; LF CR is two.
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

}  // namespace guishudi
