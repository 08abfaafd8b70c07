// The build without libxlsxwriter (xlsx_sheet.h).
#include "cli/xlsx_sheet.h"

namespace guishudi::cli {

bool XlsxAvailable() { return false; }

XlsxOutcome TsvToXlsx(const std::string& /*tsv_path*/, std::span<const std::string_view> /*names*/,
                      std::string_view /*sheet*/, const std::string& /*xlsx_path*/) {
  return {kNoXlsx, 0};
}

}  // namespace guishudi::cli
