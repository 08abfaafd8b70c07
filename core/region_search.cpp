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

void AppendRegionLine(std::string& out, int n, const format::RegionView& record) {
  AppendNumber(out, n);
  out.append(gbk::kFullWidthColon);
  out.append(record.province).append(record.city);
  out.append(gbk::kPostcodeLabel).append(PostcodeText(record.postcode));
  // The label ends in the area code's leading 0, as AreaCodeText gives it.
  out.append(gbk::kAreaCodeLabel);
  AppendNumber(out, record.area_code);
  out.append("\r\n");
}

void AppendRegionLine(std::string& out, int n, const format::RegionRecord& record) {
  AppendRegionLine(
      out, n, format::RegionView{record.province, record.city, record.postcode, record.area_code});
}

std::string PostcodeText(std::int32_t postcode) {
  std::string text;
  const bool six_digit = postcode >= 0 && postcode <= 99999;
  AppendNumber(text, postcode, six_digit ? 6 : 1);
  return text;
}

std::string AreaCodeText(std::int16_t area_code) {
  std::string text = "0";
  AppendNumber(text, area_code);
  return text;
}

RegionSearch FinishSearch(ReadStatus status, std::string lines,
                          std::vector<format::RegionRecord> records) {
  if (status != ReadStatus::kOk) return {status, {}, {}};
  if (lines.empty()) lines = gbk::kNoMatch;
  return {ReadStatus::kOk, std::move(lines), std::move(records)};
}

}  // namespace guishudi
