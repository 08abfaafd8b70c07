#include "cli/batch/formats.h"

namespace guishudi::cli {

std::unique_ptr<AnswerWriter> MakeAnswerWriter(const Options& options) {
  switch (options.format) {
    case BatchFormat::kCsv:
      return MakeCsvWriter(options);
    case BatchFormat::kTsv:
      return MakeTsvWriter(options);
    case BatchFormat::kText:
      return MakeTextWriter(options);
    case BatchFormat::kJson:
      break;
  }
  return MakeJsonWriter(options);
}

}  // namespace guishudi::cli
