// The county-level divisions of data/county_regions.tsv, the table that
// tools/derive_county_table.py derives from open data: UTF-8, one line per
// division, columns separated by tabs, a first line naming the columns.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace guishudi::tools {

struct CountyDivision {
  std::string code;               // administrative code, six digits
  bool prefecture_level = false;  // a prefecture-level city without counties (东莞)
  std::string province;           // UTF-8, short form of the province table
  std::string prefecture;         // UTF-8 short form; empty for one under the province itself
  std::string name;               // UTF-8, the record's name, told apart inside the province
  std::int32_t postcode = 0;      // 0 where no two postcode lists agreed
  int area_code = 0;              // without its leading 0, as the divisions list gives it
};

struct CountyTable {
  std::string error;  // empty on success, else what is wrong and on which line
  std::vector<CountyDivision> divisions;

  [[nodiscard]] bool ok() const { return error.empty(); }
};

// The column names the first line must give, in this order.
[[nodiscard]] const std::vector<std::string_view>& CountyTableColumns();

[[nodiscard]] CountyTable ParseCountyTable(std::string_view text);
[[nodiscard]] CountyTable ReadCountyTable(const std::string& path);

}  // namespace guishudi::tools
