#include "cli/scratch_directory.h"

#include <filesystem>
#include <random>
#include <system_error>

namespace guishudi::cli {

ScratchDirectory::ScratchDirectory() {
  std::error_code error;
  const std::filesystem::path base = std::filesystem::temp_directory_path(error);
  if (error) return;
  std::random_device random;
  // create_directory fails on a name that is taken, so a name another
  // program made is never used; a few tries find a free one.
  for (int attempt = 0; attempt < 8; ++attempt) {
    const std::filesystem::path path = base / ("guishudi-" + std::to_string(random()));
    if (std::filesystem::create_directory(path, error) && !error) {
      path_ = path.generic_string() + "/";
      return;
    }
  }
}

ScratchDirectory::~ScratchDirectory() {
  if (path_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace guishudi::cli
