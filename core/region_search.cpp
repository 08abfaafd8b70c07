#include "core/region_search.h"

#include <cstdio>

#include "core/gbk_texts.h"

namespace guishudi {

void AppendRegionLine(std::string& out, int n, const format::RegionRecord& record) {
  char number[16];
  std::snprintf(number, sizeof number, "%d", n);
  char postcode[16];
  const bool six_digit = record.postcode >= 0 && record.postcode <= 99999;
  std::snprintf(postcode, sizeof postcode, six_digit ? "%06d" : "%d", record.postcode);
  char area_code[8];
  std::snprintf(area_code, sizeof area_code, "%d", record.area_code);

  out.append(number).append(gbk::kFullWidthColon);
  out.append(record.province).append(record.city);
  out.append(gbk::kPostcodeLabel).append(postcode);
  out.append(gbk::kAreaCodeLabel).append(area_code);
  out.append("\r\n");
}

RegionSearch SearchRegions(const DataFile& db,
                           const std::function<bool(const format::RegionRecord&)>& matches) {
  RegionSearch search;
  int n = 0;
  search.status = ScanRegions(db, [&](const format::RegionRecord& record) {
    if (matches(record)) AppendRegionLine(search.text, ++n, record);
  });
  if (search.status != ReadStatus::kOk) return {search.status, {}};
  if (search.text.empty()) search.text = gbk::kNoMatch;
  return search;
}

}  // namespace guishudi
