// Making room for a file the converter creates: what may stand under its
// name beforehand, and what is done with it.
#pragma once

#include <string>

#include "core/file/file.h"

namespace guishudi {

// Clears path for a file to be created there new. Nothing there is fine.
// A regular file with no other link, that nobody holds locked, is what a
// killed conversion leaves: it is removed. Anything else stays, and the
// result says why the name cannot be used:
//   kInUse   another conversion holds it;
//   kCreate  with ELOOP for a symbolic link, EMLINK for a file with other
//            hard links, EISDIR for a directory, EEXIST for any other kind
//            of file, or the errno of the call that failed.
// Never follows a link and never waits on a named pipe. gate, when given,
// is asked before every call.
[[nodiscard]] FileError ClearLeftover(const std::string& path, const FileCallGate* gate = nullptr);

}  // namespace guishudi
