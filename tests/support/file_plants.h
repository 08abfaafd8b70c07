// What a test puts under a name before the program looks at it, and what
// it finds there afterwards, the same on Linux and on Windows: directories,
// links, held files, large empty files. Names are UTF-8, as the program's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace guishudi::test {

// Named pipes stand in the file system only on POSIX systems; Windows'
// pipes live in a namespace of their own, where no file name reaches.
#ifdef _WIN32
inline constexpr bool kNamedPipesInTheFileSystem = false;
#else
inline constexpr bool kNamedPipesInTheFileSystem = true;
#endif

enum class NameKind { kAbsent, kRegularFile, kDirectory, kLink, kOther };

// What stands under path, a link never followed.
[[nodiscard]] NameKind KindOfName(const std::string& path);

// Each fails the test (and throws) when the system refuses.
void RemoveName(const std::string& path);  // a file or a link, not a directory
void MakeDirectory(const std::string& path);
void MakeHardLink(const std::string& existing, const std::string& path);
void MakeNamedPipe(const std::string& path);  // only where kNamedPipesInTheFileSystem

// A symbolic link at path to target, as the program would meet one.
// Nothing when it is made; otherwise why this system makes none here, for
// the test to skip what needs one (Windows without the right to make
// them, or wine, which makes a POSIX link that Windows programs see as the
// file it points to).
[[nodiscard]] std::optional<std::string> MakeSymbolicLink(const std::string& target,
                                                          const std::string& path);

// Gives the file at path the size `size`: zero bytes past what it holds,
// sparse where the file system can, so a huge file costs no disk.
void ResizeFile(const std::string& path, std::int64_t size);

// The file at path held as another copy of this program holds one: open,
// with an exclusive lock. Let go when the object goes.
class HeldFile {
 public:
  explicit HeldFile(const std::string& path);
  ~HeldFile();
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;

  [[nodiscard]] bool held() const { return held_; }

 private:
  std::intptr_t handle_ = -1;
  bool held_ = false;
};

}  // namespace guishudi::test
