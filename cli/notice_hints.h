// What the command line adds to a notice of the window's that points at
// the window's convert button or at "the program's directory" (软件目录):
// a line of its own with the real path and the command that helps. The
// window's words themselves are shown as they are.
#pragma once

#include <optional>
#include <string>

#include "core/format/notice.h"

namespace guishudi::cli {

// Where a command worked: the directory of address.dat and the sources,
// ending in '/', and whether the user named it (--dir) or it is the
// program's own.
struct WorkDir {
  std::string path;
  bool named = false;
};

// The line to show after notice, in the user's language, without the
// program's name before it; nothing for a notice that needs none.
[[nodiscard]] std::optional<std::string> NoticeHint(const Notice& notice, const WorkDir& dir);

// The command that converts dir's sources, as the user would type it.
[[nodiscard]] std::string ConvertCommand(const WorkDir& dir);

}  // namespace guishudi::cli
