#include "tools/county_table.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "codec/gbk_codec.h"
#include "core/format/gbk_texts.h"

namespace guishudi::tools {
namespace {

constexpr char kTab = '\t';

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t tab = line.find(kTab);
    fields.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return fields;
    line.remove_prefix(tab + 1);
  }
}

bool AllDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int Number(std::string_view digits) {
  int value = 0;
  for (const char c : digits) value = value * 10 + (c - '0');
  return value;
}

bool IsProvince(std::string_view utf8) {
  const codec::Conversion gbk = codec::Utf8ToGbk(utf8);
  return gbk.ok() && !gbk.bytes.empty() &&
         std::find(gbk::kProvinceTable.begin(), gbk::kProvinceTable.end(), gbk.bytes) !=
             gbk::kProvinceTable.end();
}

// The columns by their place in CountyTableColumns().
enum Column { kCode, kLevel, kProvince, kPrefecture, kDivision, kName, kPostcode, kAreaCode };

// What is wrong with one data line, or empty.
std::string ReadDivision(const std::vector<std::string_view>& fields, CountyDivision& out) {
  if (fields.size() != CountyTableColumns().size()) return "wrong number of columns";
  if (fields[kCode].size() != 6 || !AllDigits(fields[kCode])) return "bad code";
  if (fields[kLevel] != "county" && fields[kLevel] != "city") return "bad level";
  if (!IsProvince(fields[kProvince])) return "province not in the province table";
  if (fields[kName].empty()) return "empty record name";
  const std::string_view postcode = fields[kPostcode];
  if (!postcode.empty() && (postcode.size() != 6 || !AllDigits(postcode))) return "bad postcode";
  // 010, 02X and three-digit codes, written with their leading 0.
  const std::string_view area_code = fields[kAreaCode];
  if (area_code.size() < 3 || area_code.size() > 4 || area_code.front() != '0' ||
      !AllDigits(area_code) || area_code[1] == '0') {
    return "bad area code";
  }
  out.code = fields[kCode];
  out.prefecture_level = fields[kLevel] == "city";
  out.province = fields[kProvince];
  out.prefecture = fields[kPrefecture];
  out.name = fields[kName];
  out.postcode = postcode.empty() ? 0 : Number(postcode);
  out.area_code = Number(area_code.substr(1));
  return {};
}

}  // namespace

const std::vector<std::string_view>& CountyTableColumns() {
  static const std::vector<std::string_view> columns = {
      "code",        "level",    "province",  "prefecture",    "division",
      "record_name", "postcode", "area_code", "postcode_basis"};
  return columns;
}

CountyTable ParseCountyTable(std::string_view text) {
  CountyTable table;
  int line_number = 0;
  bool header = true;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);  // a checkout with CR LF line ends
    ++line_number;
    const std::vector<std::string_view> fields = Fields(line);
    if (header) {
      if (fields != CountyTableColumns()) return {"line 1: not the columns of a county table", {}};
      header = false;
      continue;
    }
    CountyDivision division;
    const std::string problem = ReadDivision(fields, division);
    if (!problem.empty()) return {"line " + std::to_string(line_number) + ": " + problem, {}};
    table.divisions.push_back(std::move(division));
  }
  if (header) return {"empty county table", {}};
  return table;
}

CountyTable ReadCountyTable(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return {"cannot open " + path, {}};
  std::ostringstream text;
  text << file.rdbuf();
  if (file.bad()) return {"cannot read " + path, {}};
  CountyTable table = ParseCountyTable(text.str());
  if (!table.ok()) table.error = path + ": " + table.error;
  return table;
}

}  // namespace guishudi::tools
