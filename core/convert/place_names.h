// Other names of places, beside the name the region records use: the names
// people and phone.dat files of the field write that a strict lookup in the
// region records would not find, or would find in the wrong city. One table
// for the data builder, which writes today's names, and for the import,
// which looks a record's city up under these names too.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace guishudi {

struct PlaceName {
  enum class Kind {
    kFormerName,  // renamed; the builder writes the region name, the import tries both
    kShortName,   // the usual short form of a prefecture's name
    kCountyOf,    // a county with no record of its own, found under its prefecture
    kAreaOf,      // the name of an area whose region records go by another name
  };

  std::string_view province;     // UTF-8 short form ("湖北")
  std::string_view name;         // as people write it ("襄樊", "巴州", "共和")
  std::string_view region_name;  // as the region records write it ("襄阳", "巴音郭楞", "海南")
  Kind kind;
  std::string_view since;  // the date of the change where one applies, else the basis
};

// Every row, by kind; docs/data_sources.md gives the source of each.
[[nodiscard]] std::span<const PlaceName> PlaceNames();

// The other names under which the city of province (both UTF-8 short
// forms) may stand in the region records, in the table's order: a row's
// region name for its name; for a former name also the way back, so that
// a region file of before the change finds today's name; for a county its
// prefecture's name before its own (海南共和), which a lookup finds under
// the prefecture and which still says the county.
[[nodiscard]] std::vector<std::string> OtherNamesOf(std::string_view province,
                                                    std::string_view city);

// The name of today for a city of province, or city itself.
[[nodiscard]] std::string_view TodaysName(std::string_view province, std::string_view city);

// The four municipalities, whose city is the province itself (北京|北京).
[[nodiscard]] bool IsMunicipality(std::string_view province);

}  // namespace guishudi
