#include "core/convert/source_reader.h"

#include <algorithm>
#include <optional>
#include <span>
#include <vector>

#include "core/convert/source_encoding.h"
#include "core/file/file.h"

namespace guishudi {
namespace {

// Each read asks for this much.
constexpr std::size_t kPieceSize = std::size_t{64} << 10;

// Reads up to out.size() bytes at offset: the count read, 0 at the end, or
// nothing on an error, which goes to error.
using ReadPiece = std::function<std::optional<std::size_t>(std::int64_t offset, std::span<char>,
                                                           FileError& error)>;

SourceReading Fault(SourceFault::Kind kind, std::size_t line = 0) {
  SourceReading reading;
  reading.fault.kind = kind;
  reading.fault.line = line;
  return reading;
}

// The system refused to read the file, for the reason error gives.
SourceReading Unreadable(FileError error) {
  SourceReading reading = Fault(SourceFault::Kind::kUnreadable);
  reading.fault.read_error = {FileError::Kind::kRead, error.code};
  return reading;
}

// Calls visit with each piece of the source in turn until it ends or
// visit gives false. Gives no fault, kUnreadable or kTooLarge.
template <typename Visit>
SourceReading ForEachPiece(const ReadPiece& read, std::vector<char>& buffer, const Visit& visit) {
  std::int64_t offset = 0;
  for (;;) {
    FileError error;
    const std::optional<std::size_t> n = read(offset, buffer, error);
    if (!n) return Unreadable(error);
    if (*n == 0) return {};
    offset += static_cast<std::int64_t>(*n);
    // The size was checked before; this is a file that grew meanwhile.
    if (offset > kMaxSourceSize) return Fault(SourceFault::Kind::kTooLarge);
    if (!visit(std::string_view(buffer.data(), *n))) return {};
  }
}

// Where the first CR, LF or zero byte of piece is, or npos. A loop, where
// find_first_of would search its set of three for every byte.
std::size_t LineEnd(std::string_view piece) {
  for (std::size_t i = 0; i < piece.size(); ++i) {
    const char c = piece[i];
    if (c == '\r' || c == '\n' || c == '\0') return i;
  }
  return std::string_view::npos;
}

bool IsBlank(std::string_view line) {
  return std::all_of(line.begin(), line.end(),
                     [](char c) { return static_cast<unsigned char>(c) <= 32; });
}

// Cuts pieces into lines, decodes each and hands it on.
class LineCutter {
 public:
  LineCutter(SourceEncoding encoding, const SourceLineSink& take)
      : decoder_(encoding), take_(take), skip_mark_(encoding == SourceEncoding::kUtf8WithBom) {}

  // False when the reading is over: a fault, a zero byte, or the sink
  // asked to stop.
  bool Feed(std::string_view piece) {
    while (!piece.empty()) {
      if (after_cr_) {
        after_cr_ = false;
        if (piece.front() == '\n') {  // CR LF is one line end
          piece.remove_prefix(1);
          continue;
        }
      }
      if (line_.empty() && number_ > 1) piece = SkipBlankLines(piece);
      if (piece.empty()) break;
      const std::size_t end = LineEnd(piece);
      if (!Append(piece.substr(0, end))) return false;
      if (end == std::string_view::npos) return true;
      const char c = piece[end];
      piece.remove_prefix(end + 1);
      if (c == '\0') {
        reading_.zero_byte_line = number_;
        return false;
      }
      after_cr_ = c == '\r';
      if (!Emit()) return false;
    }
    return true;
  }

  // Counts the empty lines at the start of piece, which would not be given
  // anyway, without the cost of a line each: a source may hold millions.
  // Gives the rest of piece.
  std::string_view SkipBlankLines(std::string_view piece) {
    std::size_t at = 0;
    while (at < piece.size()) {
      if (piece[at] == '\n') {
        ++at;
      } else if (piece[at] == '\r') {
        ++at;
        if (at == piece.size()) {
          after_cr_ = true;
        } else if (piece[at] == '\n') {
          ++at;
        }
      } else {
        break;
      }
      ++number_;
    }
    return piece.substr(at);
  }

  // The last line, when the text does not end with a line end.
  void Finish() {
    if (!line_.empty() && reading_.fault.ok() && !stopped_) Emit();
  }

  [[nodiscard]] SourceReading reading() const { return reading_; }

 private:
  bool Append(std::string_view bytes) {
    if (line_.size() + bytes.size() > kMaxSourceLineSize) {
      reading_ = Fault(SourceFault::Kind::kLineTooLong, number_);
      return false;
    }
    line_.append(bytes);
    return true;
  }

  bool Emit() {
    if (number_ > 1 && IsBlank(line_)) {
      line_.clear();
      ++number_;
      return true;
    }
    std::string_view line = line_;
    if (number_ == 1 && skip_mark_ && line.starts_with(kUtf8ByteOrderMark)) {
      line.remove_prefix(kUtf8ByteOrderMark.size());
    }
    std::string_view gbk;
    switch (decoder_.Decode(line, gbk)) {
      case LineDecoder::Result::kOk:
        break;
      case LineDecoder::Result::kBadBytes:
        reading_ = Fault(SourceFault::Kind::kBadEncoding, number_);
        return false;
      case LineDecoder::Result::kNotInGbk:
        reading_ = Fault(SourceFault::Kind::kNotInGbk, number_);
        return false;
      case LineDecoder::Result::kNoConverter:
        reading_ = Fault(SourceFault::Kind::kUnreadable);
        return false;
    }
    const bool go_on = take_(number_++, gbk);
    line_.clear();
    if (!go_on) {
      stopped_ = true;
      return false;
    }
    return true;
  }

  LineDecoder decoder_;
  const SourceLineSink& take_;
  bool skip_mark_;
  SourceReading reading_;
  std::string line_;
  std::size_t number_ = 1;  // of the line being cut
  bool after_cr_ = false;
  bool stopped_ = false;
};

SourceReading ReadSource(const ReadPiece& read, const SourceLineSink& take) {
  std::vector<char> buffer(kPieceSize);

  EncodingSniffer sniffer;
  const SourceReading sniffed = ForEachPiece(read, buffer, [&](std::string_view piece) {
    sniffer.Feed(piece);
    return !sniffer.settled();
  });
  if (!sniffed.fault.ok()) return sniffed;
  const SourceEncoding encoding = sniffer.Result();
  if (encoding == SourceEncoding::kUtf16) return Fault(SourceFault::Kind::kUtf16, 1);

  LineCutter cutter(encoding, take);
  const SourceReading cut =
      ForEachPiece(read, buffer, [&](std::string_view piece) { return cutter.Feed(piece); });
  if (!cut.fault.ok()) return cut;
  cutter.Finish();
  return cutter.reading();
}

}  // namespace

SourceReading ReadSourceFile(const std::string& path, const FileCallGate* gate,
                             const SourceLineSink& take) {
  File file;
  std::int64_t size = 0;
  FileError e = File::Open(path, File::Mode::kRead, gate, file);
  if (e.ok()) e = file.Size(size);
  if (!e.ok()) return Unreadable(e);
  if (size > kMaxSourceSize) return Fault(SourceFault::Kind::kTooLarge);  // before a byte is read
  return ReadSource(
      [&](std::int64_t offset, std::span<char> out, FileError& error) {
        std::size_t n = 0;
        error = file.ReadSome(offset, out, n);
        return error.ok() ? std::optional<std::size_t>(n) : std::nullopt;
      },
      take);
}

SourceReading ReadSourceText(std::string_view text, const SourceLineSink& take) {
  if (static_cast<std::int64_t>(text.size()) > kMaxSourceSize) {
    return Fault(SourceFault::Kind::kTooLarge);
  }
  return ReadSource(
      [&](std::int64_t offset, std::span<char> out, FileError&) -> std::optional<std::size_t> {
        const auto at = static_cast<std::size_t>(offset);
        const std::size_t n = std::min(out.size(), text.size() - at);
        std::copy_n(text.data() + at, n, out.data());
        return n;
      },
      take);
}

}  // namespace guishudi
