#include "core/region_search.h"

#include <charconv>

#include "core/gbk_texts.h"

namespace guishudi {
namespace {

void AppendNumber(std::string& out, std::int32_t value, int min_digits = 1) {
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  const auto width = static_cast<int>(end - digits);
  if (width < min_digits) out.append(static_cast<std::size_t>(min_digits - width), '0');
  out.append(digits, end);
}

}  // namespace

void AppendPostcode(std::string& out, std::int32_t postcode) {
  const bool short_code = postcode >= 0 && postcode < 100000;
  AppendNumber(out, postcode, short_code ? format::kPostcodeDigits : 1);
}

void AppendRegionLine(std::string& out, int n, const format::RegionView& record) {
  AppendNumber(out, n);
  out.append(gbk::kFullWidthColon);
  out.append(record.province).append(record.city);
  out.append(gbk::kPostcodeLabel);
  AppendPostcode(out, record.postcode);
  out.append(gbk::kAreaCodeLabel);
  AppendNumber(out, record.area_code);
  out.append("\r\n");
}

RegionSearch FinishSearch(ReadStatus status, std::string lines) {
  if (!status.ok()) return {status, {}};
  if (lines.empty()) lines = gbk::kNoMatch;
  return {ReadStatus::kOk, std::move(lines)};
}

}  // namespace guishudi
