// The file system calls the core makes, and the seam through which a test
// makes any one of them fail.
#pragma once

#include <cerrno>
#include <functional>

namespace guishudi {

// The system calls that can fail, named for the test seam below: opening
// a file that is there, asking its size or kind, locking it, creating one,
// reading, writing, flushing to the disk and renaming.
enum class FileCall { kCreate, kRead, kWrite, kSync, kRename, kOpen, kStat, kLock };

// A gate's answer for one call: let it through, or make it fail with an
// errno of the test's choosing. From a bool, false fails the call with the
// errno the system most likely gives: a full disk for a write, an I/O error
// otherwise.
class FileCallAnswer {
 public:
  // Implicit, so that a gate may answer with a plain bool.
  FileCallAnswer(bool allowed) : allowed_(allowed) {}  // NOLINT(google-explicit-constructor)

  // The call fails with code. REQUIRES: code != 0.
  [[nodiscard]] static FileCallAnswer Fail(int code) {
    FileCallAnswer answer(false);
    answer.code_ = code;
    return answer;
  }

  [[nodiscard]] bool allowed() const { return allowed_; }
  // The errno a refused call of kind call fails with.
  [[nodiscard]] int code(FileCall call) const {
    if (code_ != 0) return code_;
    return call == FileCall::kWrite ? ENOSPC : EIO;
  }

 private:
  bool allowed_;
  int code_ = 0;
};

// Test seam: asked before each such call. An empty gate lets every call
// through.
using FileCallGate = std::function<FileCallAnswer(FileCall)>;

// 0 when gate lets the call through, otherwise the errno the call is to
// fail with, as the system would have failed it.
[[nodiscard]] inline int RefusedWith(const FileCallGate* gate, FileCall call) {
  if (gate == nullptr || !*gate) return 0;
  const FileCallAnswer answer = (*gate)(call);
  return answer.allowed() ? 0 : answer.code(call);
}

}  // namespace guishudi
