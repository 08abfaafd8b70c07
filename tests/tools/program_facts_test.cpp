// tools/program_facts.tsv holds the facts tools/derive_county_table.py
// shares with the program; each must be the program's own, or the county
// table it derives would be refused by the builder or cut by the converter.
#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "codec/gbk_codec.h"
#include "core/format/address_format.h"
#include "core/format/gbk_texts.h"
#include "tools/county_table.h"

namespace guishudi::tools {
namespace {

// Name -> values, as the script reads the file: one fact a line, the name
// and its values separated by tabs, # for comments.
std::map<std::string, std::vector<std::string>> ReadFacts(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  EXPECT_TRUE(file) << path;
  std::map<std::string, std::vector<std::string>> facts;
  std::string line;
  while (std::getline(file, line)) {
    EXPECT_FALSE(line.ends_with('\r')) << "the script splits on tabs and LF alone: " << path;
    if (line.empty() || line.starts_with('#')) continue;
    std::vector<std::string> fields;
    std::istringstream split(line);
    for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
    const std::string name = fields.front();
    fields.erase(fields.begin());
    EXPECT_TRUE(facts.emplace(name, fields).second) << "given twice: " << name;
  }
  return facts;
}

TEST(ProgramFacts, AreTheProgramsOwn) {
  const auto facts = ReadFacts(GUISHUDI_PROGRAM_FACTS);

  std::vector<std::string> provinces;
  for (const std::string_view gbk : gbk::kProvinceTable) {
    const codec::Conversion utf8 = codec::GbkToUtf8(gbk);
    ASSERT_TRUE(utf8.ok());
    provinces.push_back(utf8.bytes);
  }
  const std::vector<std::string> columns(CountyTableColumns().begin(), CountyTableColumns().end());

  const std::map<std::string, std::vector<std::string>> expected = {
      {"provinces", provinces},
      {"max_name_bytes", {std::to_string(format::kMaxProvinceAndCitySize)}},
      {"county_table_columns", columns},
  };
  // Every fact the script may read, and no other, so none goes unchecked.
  EXPECT_EQ(facts, expected);
}

}  // namespace
}  // namespace guishudi::tools
