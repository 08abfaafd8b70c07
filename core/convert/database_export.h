// "address.dat" given back: as the three sources that convert into the
// same file byte for byte, and in the phone.dat layout (core/format/phone_dat.h)
// that libraries in other languages read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "codec/gbk_codec.h"
#include "core/convert/stored_database.h"

namespace guishudi {

// A text of the database that the form asked for cannot carry.
struct ExportFault {
  enum class Kind {
    kNone,
    kNoPrefixes,     // N is 0: a prefix source needs at least one line
    kNoRegions,      // M is 0: a region source needs at least one line
    kPrefixText,     // the text of `prefix` (a '*' or line break in a field, say)
    kRegion,         // region record `region` (0-based)
    kLooksLikeUtf8,  // a written source the converter would take for UTF-8
    kNotGbk,         // a text of `prefix` (or, 0, of a region) that is not GBK
    kHasSeparator,   // a name of `prefix` holding the '|' that parts a record's fields
    kHasZeroByte,    // a name of `prefix` holding the zero byte that ends a record
  };

  Kind kind = Kind::kNone;
  std::int32_t prefix = 0;
  std::int32_t region = 0;
  std::string_view file;  // for kLooksLikeUtf8: which source
  std::string text;       // for the phone.dat layout: the place concerned, GBK

  [[nodiscard]] bool ok() const { return kind == Kind::kNone; }
};

struct ExportedSources {
  ExportFault fault;
  std::string prefix_source;     // "address.txt", GBK, lines ending in CR LF
  std::string region_source;     // "全国邮编与区号.txt"
  std::string extension_source;  // "address_ext.txt"; empty without an extension
};

// The sources of a database read without fault. The second field of a
// prefix line is the area code of the first region the place's strict
// mobile lookup lists (0 where none), as the data builder writes it.
[[nodiscard]] ExportedSources ExportSources(const StoredDatabase& db);

struct ExportedPhoneDat {
  ExportFault fault;
  std::string bytes;
  std::size_t records = 0;
  std::size_t entries = 0;
  // Entries whose card type is none of the layout's eight names, written
  // as unknown: the one thing of a database the layout cannot carry.
  std::size_t types_unnamed = 0;
};

// The database in the phone.dat layout: every prefix with a place or a
// card type, one record per distinct place. A record names the province
// and city of the first region the place's strict mobile lookup lists
// that names a city (重庆|万州), else of the first (a municipality's own,
// written 北京|北京), with its postcode and area code; a place without one
// is split as the lookup splits it where the import joins it back to the
// same bytes, else written whole as the province, both numbers empty; a
// prefix with a card type but no place gets the record of no names, "|||".
// The card type is its byte, 0 for a name not among the eight. Only a
// name the layout cannot hold (a '|', a zero byte, or not GBK) is refused.
// REQUIRES: version has 4 bytes.
[[nodiscard]] ExportedPhoneDat ExportPhoneDat(const StoredDatabase& db, std::string_view version,
                                              const codec::GbkCodec& codec);

}  // namespace guishudi
