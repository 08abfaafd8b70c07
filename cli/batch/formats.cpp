#include "cli/batch/formats.h"

namespace guishudi::cli {

std::unique_ptr<AnswerWriter> MakeAnswerWriter(const Options& options) {
  switch (options.format) {
    case BatchFormat::kCsv:
      return MakeCsvWriter(options);
    case BatchFormat::kTsv:
    case BatchFormat::kXlsx:  // the workbook is made of the TSV's rows (cli/xlsx_batch.h)
      return MakeTsvWriter(options);
    case BatchFormat::kText:
      return MakeTextWriter(options);
    case BatchFormat::kJson:
      break;
  }
  return MakeJsonWriter(options);
}

}  // namespace guishudi::cli
