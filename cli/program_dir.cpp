#include "cli/program_dir.h"

#include <ostream>

#include "core/file/file.h"
#include "i18n/translate.h"

namespace guishudi::cli {

std::optional<std::string> ProgramDir(const Options& options, const Io& io) {
  if (options.dir) return options.dir;
  std::optional<std::string> dir = ResolveAppDir();
  if (!dir) {
    io.err << kProgram << Tr("cannot tell the directory of this program; give it with --dir")
           << "\n";
  }
  return dir;
}

}  // namespace guishudi::cli
