// Rebuilding "address.dat" from the two text sources of the program
// directory, "address.txt" and "全国邮编与区号.txt".
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

#include "core/data_file.h"
#include "core/notice.h"

namespace guishudi {

enum class ConvertResult {
  kConverted,  // the success notice was given; the new database is open
  kRefused,    // a source is missing or malformed; nothing was touched
  kFailed,     // a file operation failed; the old database is unchanged
};

// Receives each notice as it comes; the conversion goes on when it returns,
// so a window can show a modal box from here.
using NoticeSink = std::function<void(const Notice&)>;

struct ConvertOptions {
  // The pause between writing the scratch file and reading it back.
  std::chrono::milliseconds pause{200};
  // Test seam: asked before every write the conversion makes to a file;
  // false makes that write fail as a full disk would.
  std::function<bool()> allow_write;
};

// Converts the sources in app_dir (ending in '/') into app_dir/address.dat.
// data_handle is closed while the conversion runs and reopened, as at
// start-up, before this returns, whatever the outcome.
[[nodiscard]] ConvertResult ConvertDatabase(const std::string& app_dir, DataFile& data_handle,
                                            const NoticeSink& show,
                                            const ConvertOptions& options = {});

}  // namespace guishudi
