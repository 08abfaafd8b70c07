// What went wrong with a file, as one small value for every read and write
// of the core: the kind of failure and the errno behind it.
#pragma once

namespace guishudi {

struct FileError {
  enum class Kind {
    kNone,
    kDamaged,  // the bytes were read, but contradict themselves
    kInUse,    // another program holds the file locked
    kCreate,
    kWrite,
    kRead,  // the system refused a read: code says why
    kReplace,
  };

  // The outcomes of a read that callers name most: fine, or damaged.
  static const FileError kOk;
  static const FileError kDamaged;

  Kind kind = Kind::kNone;
  int code = 0;  // errno of the failing call; 0 when there was none

  [[nodiscard]] constexpr bool ok() const { return kind == Kind::kNone; }
  // A failure of the system, not of the bytes: another try may succeed.
  [[nodiscard]] constexpr bool system_error() const { return !ok() && kind != Kind::kDamaged; }

  friend bool operator==(const FileError&, const FileError&) = default;
};

inline constexpr FileError FileError::kOk{};
inline constexpr FileError FileError::kDamaged{FileError::Kind::kDamaged, 0};

}  // namespace guishudi
