// The file system calls a conversion makes, and the seam through which a
// test makes any one of them fail.
#pragma once

#include <functional>

namespace guishudi {

// The system calls a conversion makes that can fail, named for the test
// seam below.
enum class FileCall { kCreate, kRead, kWrite, kSync, kRename };

// Test seam: asked before each such call; false makes the call fail as the
// system would (a full disk for a write, an I/O error otherwise). An empty
// gate lets every call through.
using FileCallGate = std::function<bool(FileCall)>;

// True when gate lets the call through.
[[nodiscard]] inline bool Allowed(const FileCallGate* gate, FileCall call) {
  return gate == nullptr || !*gate || (*gate)(call);
}

}  // namespace guishudi
