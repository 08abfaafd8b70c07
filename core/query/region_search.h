// The region scan: every record of the region section, in file order, one
// numbered line per match.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/format/address_format.h"
#include "core/query/address_reader.h"

namespace guishudi {

struct RegionSearch {
  ReadStatus status;
  std::string text;                           // GBK; the no-match text when nothing matched
  std::vector<format::RegionRecord> records;  // what the lines of text list, in order
};

// Appends the digits of a postcode; one below 100000 keeps its leading
// zeros to format::kPostcodeDigits, since the file stores 010000 as 10000
// and "10000" is not a postcode.
void AppendPostcode(std::string& out, std::int32_t postcode);

// Appends "n：<province><city> 邮编：<postcode> 区号：0<area code>" and CR LF,
// the postcode as AppendPostcode writes it.
void AppendRegionLine(std::string& out, int n, const format::RegionView& record);

// Appends an area code as a region line shows it: with its leading 0.
void AppendAreaCode(std::string& out, std::int16_t area_code);

// The search's result from the lines found: the no-match text for none,
// and no text at all for a section that could not be read.
[[nodiscard]] RegionSearch FinishSearch(ReadStatus status, std::string lines,
                                        std::vector<format::RegionRecord> records = {});

// Appends the line of every record of `records` for which matches(const
// char* record) holds, numbering on from the count of found, and the record
// itself to found. The predicate is given the stored record
// (kRegionRecordSize bytes), so that it can turn a record down before
// decoding it; only a match is decoded.
template <typename Matches>
void AppendMatchingRegions(std::string& out, std::vector<format::RegionRecord>& found,
                           std::string_view records, const Matches& matches) {
  for (std::size_t at = 0; at + format::kRegionRecordSize <= records.size();
       at += format::kRegionRecordSize) {
    const char* record = records.data() + at;
    if (!matches(record)) continue;
    const format::RegionView view = format::ViewRegionRecord(record);
    found.push_back(
        {std::string(view.province), std::string(view.city), view.postcode, view.area_code});
    AppendRegionLine(out, static_cast<int>(found.size()), view);
  }
}

// Scans the region section of db, read afresh.
template <typename Matches>
[[nodiscard]] RegionSearch SearchRegions(const DataFile& db, const Matches& matches) {
  std::string lines;
  std::vector<format::RegionRecord> found;
  const ReadStatus status = ScanRegionBlocks(
      db, [&](std::string_view records) { AppendMatchingRegions(lines, found, records, matches); });
  return FinishSearch(status, std::move(lines), std::move(found));
}

// Scans a region section already in memory (see ReadRegionSection).
template <typename Matches>
[[nodiscard]] RegionSearch SearchRegions(const RegionSection& section, const Matches& matches) {
  if (!section.status.ok()) return FinishSearch(section.status, {});
  std::string lines;
  std::vector<format::RegionRecord> found;
  AppendMatchingRegions(lines, found, section.records, matches);
  return FinishSearch(ReadStatus::kOk, std::move(lines), std::move(found));
}

}  // namespace guishudi
