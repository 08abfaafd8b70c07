#include "core/query/region_search.h"

#include <charconv>

#include "core/format/gbk_texts.h"

namespace guishudi {
namespace {

void AppendNumber(std::string& out, std::int32_t value, int min_digits = 1) {
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  const auto width = static_cast<int>(end - digits);
  if (width < min_digits) out.append(static_cast<std::size_t>(min_digits - width), '0');
  out.append(digits, end);
}

// The bytes AppendNumber appends.
std::size_t NumberSize(std::int32_t value, int min_digits = 1) {
  char digits[16];
  const auto width =
      static_cast<int>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
  return static_cast<std::size_t>(width < min_digits ? min_digits : width);
}

int PostcodeDigits(std::int32_t postcode) {
  const bool short_code = postcode >= 0 && postcode < 100000;
  return short_code ? format::kPostcodeDigits : 1;
}

}  // namespace

void AppendPostcode(std::string& out, std::int32_t postcode) {
  AppendNumber(out, postcode, PostcodeDigits(postcode));
}

void AppendRegionLine(std::string& out, int n, const format::RegionView& record) {
  AppendNumber(out, n);
  out.append(gbk::kFullWidthColon);
  out.append(record.province).append(record.city);
  out.append(gbk::kPostcodeLabel);
  AppendPostcode(out, record.postcode);
  // The label ends in the area code's leading 0, as AppendAreaCode writes it.
  out.append(gbk::kAreaCodeLabel);
  AppendNumber(out, record.area_code);
  out.append("\r\n");
}

std::size_t RegionLineSize(int n, const format::RegionView& record) {
  return NumberSize(n) + gbk::kFullWidthColon.size() + record.province.size() + record.city.size() +
         gbk::kPostcodeLabel.size() + NumberSize(record.postcode, PostcodeDigits(record.postcode)) +
         gbk::kAreaCodeLabel.size() + NumberSize(record.area_code) + 2;
}

void AppendAreaCode(std::string& out, std::int16_t area_code) {
  out.push_back('0');
  AppendNumber(out, area_code);
}

RegionSearch FinishSearch(ReadStatus status, std::string lines, FoundRegions records) {
  if (!status.ok()) return {status, {}, {}};
  if (lines.empty()) lines = gbk::kNoMatch;
  return {ReadStatus::kOk, std::move(lines), std::move(records)};
}

}  // namespace guishudi
