// A file in the phone.dat layout (core/format/phone_dat.h) made into the converter's
// prefix sources, "address.txt" and "address_ext.txt", GBK.
//
// The place of a prefix is the record's province and city back to back,
// the city left out only where it is one of the four municipalities
// (北京|北京 is 北京, 吉林|吉林 is 吉林吉林), a record without names unknown;
// a city the region records list under another name (core/convert/
// place_names.h) takes that name. The card type is the name of its byte.
// "address.txt" gets every prefix of 130-139 and 150-159, unknown where the
// file has none; "address_ext.txt" the prefixes of 140-149 and 160-199 the
// file lists. A prefix outside 1300000-1999999 is counted, not taken.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "codec/gbk_codec.h"
#include "core/format/phone_dat.h"

namespace guishudi {

// The three-digit blocks from 130 to 199.
inline constexpr std::int32_t kFirstBlock = 130;
inline constexpr std::int32_t kBlockCount = 70;

// What an import holds at once while it makes the sources: the file, read
// whole once (phone_dat::kMaxFileSize at most), and the sources it makes.
// A file whose sources would take more is refused before they are made,
// so that memory follows what the sources hold, never the number of
// records in the file; with the places kept below, the import stays
// within some 100 MiB. The conversion after it has its own bound, and the
// file and the sources are given back before it runs. A full phone.dat of
// today (4.6 MB, 517,258 prefixes) makes some 20 MB of sources.
inline constexpr std::int64_t kMaxImportHeldBytes = std::int64_t{84} << 20;
// The places made from records and kept for the next entry that names the
// same record: a file of today has a few thousand records. Past this many
// the kept ones are dropped and made again as they come, some 3 MB at most.
inline constexpr std::size_t kMaxKeptPlaces = std::size_t{1} << 14;

struct ImportFault {
  enum class Kind {
    kNone,
    kNotInGbk,       // a name with a character GBK lacks (error says which)
    kUnusableName,   // a name holding '*' or a line break
    kPlaceTooLong,   // place and card type of `prefix` above the 99 bytes a prefix text holds
    kTooMuchToHold,  // file and sources above kMaxImportHeldBytes (held: their bytes)
  };

  Kind kind = Kind::kNone;
  std::uint32_t record_offset = 0;  // where the record starts in the file
  std::uint32_t prefix = 0;         // the first prefix that uses the record
  codec::CodecError error;          // for kNotInGbk, within `name`
  std::string name;                 // the name concerned, UTF-8
  std::int64_t held = 0;            // for kTooMuchToHold

  [[nodiscard]] bool ok() const { return kind == Kind::kNone; }
};

struct ImportedSources {
  ImportFault fault;
  std::string prefix_source;     // "address.txt", GBK, lines ending in CR LF
  std::string extension_source;  // "address_ext.txt"; empty when no prefix is in its blocks
  std::array<std::int64_t, kBlockCount> block_counts{};  // prefixes of each block listed
  std::int64_t outside = 0;  // prefixes outside 1300000-1999999, not taken
  // By prefix slot (core/format/prefix_slots.h): whether the prefix has a
  // place or a card type, as a query answers it.
  std::vector<bool> answers;
  std::int64_t answered = 0;  // how many of them do
};

// The sources from a reading without fault. Every name is checked, and
// the size of the sources reckoned, before anything is made, so a fault
// leaves the sources empty. region_records (format::kRegionRecordSize
// bytes each, as the region source encodes them) are those the places are
// to be found in; with none, every city is kept as the file writes it.
[[nodiscard]] ImportedSources MakeImportedSources(const phone_dat::Reading& reading,
                                                  const codec::GbkCodec& codec,
                                                  std::string_view region_records = {});

}  // namespace guishudi
