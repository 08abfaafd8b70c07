// Reading "address.dat" through an open DataFile.
//
// Every read is checked against the file's size before it is made: a file
// whose counts or index entries point outside itself is reported as damaged,
// never read past. Nothing is cached: each call reads afresh.
#pragma once

#include <cstdint>
#include <functional>

#include "core/address_format.h"
#include "core/data_file.h"

namespace guishudi {

enum class ReadStatus { kOk, kDamaged };

struct PrefixLookup {
  ReadStatus status = ReadStatus::kOk;
  format::PrefixText text;  // both unknown unless status is kOk
};

// Reads prefix text `entry` (see format::PrefixEntry). An entry beyond the
// file's own count N reads as unknown place and unknown type, so a database
// built from fewer prefixes still answers. A text longer than the reading
// area is cut to kMaxPrefixTextSize bytes.
[[nodiscard]] PrefixLookup ReadPrefixText(const DataFile& db, std::int32_t entry);

// Calls visit for every region record, in file order, reading the region
// section in large blocks. Gives kDamaged, before visiting anything, when
// R or M point outside the file.
[[nodiscard]] ReadStatus ScanRegions(const DataFile& db,
                                     const std::function<void(const format::RegionRecord&)>& visit);

}  // namespace guishudi
