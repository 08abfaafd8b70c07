#include "core/convert/source_lines.h"

#include <span>

#include "core/file/file.h"

namespace guishudi {

std::optional<std::string> ReadWholeFile(const std::string& path, const FileCallGate* gate,
                                         FileError* error) {
  File file;
  std::int64_t size = 0;
  FileError e = File::Open(path, File::Mode::kRead, gate, file);
  if (e.ok()) e = file.Size(size);
  // Read straight into the result; one byte more than the size tells a
  // file that grew meanwhile, which is then read on to its end.
  std::string bytes(e.ok() ? static_cast<std::size_t>(size) + 1 : 0, '\0');
  std::size_t done = 0;
  while (e.ok()) {
    if (done == bytes.size()) bytes.resize(bytes.size() * 2);
    std::size_t n = 0;
    e = file.ReadSome(static_cast<std::int64_t>(done),
                      std::span(bytes.data() + done, bytes.size() - done), n);
    if (e.ok() && n == 0) {
      bytes.resize(done);
      return bytes;
    }
    done += n;
  }
  if (error != nullptr) *error = e;
  return std::nullopt;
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
