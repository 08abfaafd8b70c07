// The region scan: every record of the region section, in file order, one
// numbered line per match.
#pragma once

#include <functional>
#include <string>

#include "core/address_format.h"
#include "core/address_reader.h"

namespace guishudi {

struct RegionSearch {
  ReadStatus status = ReadStatus::kOk;
  std::string text;  // GBK; the no-match text when nothing matched
};

[[nodiscard]] RegionSearch SearchRegions(
    const DataFile& db, const std::function<bool(const format::RegionRecord&)>& matches);

// Appends "n：<province><city> 邮编：<postcode> 区号：0<area code>" and CR LF.
// A postcode below 100000 keeps its leading zeros to six digits, since the
// file stores 010000 as 10000 and "10000" is not a postcode.
void AppendRegionLine(std::string& out, int n, const format::RegionRecord& record);

}  // namespace guishudi
