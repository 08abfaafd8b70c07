// One query against "address.dat": the four modes behind the query button.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/address_format.h"
#include "core/data_file.h"
#include "core/notice.h"
#include "core/place_match.h"
#include "core/region_search.h"

namespace guishudi {

enum class QueryMode : int { kMobile = 0, kPlaceName = 1, kPostcode = 2, kAreaCode = 3 };

// The longest input the window's field holds; longer input is cut to it.
inline constexpr std::size_t kMaxInputSize = 99;

struct QueryOutcome {
  enum class Kind { kNothing, kNotice, kResult };

  Kind kind = Kind::kNothing;
  Notice notice;     // when kind is kNotice
  std::string text;  // when kind is kResult: GBK, lines ending in CR LF

  [[nodiscard]] static QueryOutcome Nothing() { return {}; }
  [[nodiscard]] static QueryOutcome ShowNotice(Notice n) {
    return {Kind::kNotice, std::move(n), {}};
  }
  [[nodiscard]] static QueryOutcome Result(std::string t) {
    return {Kind::kResult, {}, std::move(t)};
  }
};

// Runs one query. mode is the index of the chosen mode; any value other
// than 1 to 3 is the mobile lookup. input is the GBK text as typed (cut to
// kMaxInputSize bytes); strict is the strict place-name match flag.
//
// Nothing when db is not usable; a notice for input that cannot be
// searched or a damaged database; otherwise the result text.
[[nodiscard]] QueryOutcome RunQuery(const DataFile& db, int mode, std::string_view input,
                                    bool strict);

// What a mobile lookup found for a prefix: the prefix text, the province
// split it searched the regions with, and the lines its result shows
// between the number's line and the regions (MobilePlaceLines).
struct MobilePlace {
  format::PrefixText text;
  PlaceQuery query;
  std::string lines;
};

// A query's outcome with the parts its result text is made of, for a front
// end that shows them as fields as well. The text of a mobile lookup is
// MobileNumberLine(number) + place->lines + regions->text, that of the
// other modes regions->text.
struct QueryAnswer {
  QueryOutcome::Kind kind = QueryOutcome::Kind::kNothing;
  Notice notice;                          // when kind is kNotice
  std::string_view number;                // mobile result: the trimmed input, in the input
  std::int32_t prefix = 0;                // mobile result: the seven-digit prefix looked up
  const MobilePlace* place = nullptr;     // mobile result
  const RegionSearch* regions = nullptr;  // every result
  // Not 0 when the session keeps the place: then every answer of that
  // session from the same place carries the same id (counted from 1), so
  // that a front end can keep what it makes of the place under it.
  std::uint32_t place_id = 0;

  // The outcome RunQuery gives: the notice, or the whole result text.
  [[nodiscard]] QueryOutcome Outcome() const;
};

// Many queries on one database that stays open, and locked, for all of
// them, as a batch run holds it: the region section is read once, at the
// first query that needs it, and the regions of every place, postcode and
// area code already asked, and the place of every prefix, are kept, up to
// kMaxKeptBytes counted with their bookkeeping. Every outcome is byte for
// byte the one RunQuery gives on the same file.
// REQUIRES: db outlives the session and stays open while it is used.
class QuerySession {
 public:
  // What the session keeps at most; what it finds beyond that it answers
  // with and then forgets.
  static constexpr std::size_t kMaxKeptBytes = std::size_t{12} << 20;

  explicit QuerySession(const DataFile& db);
  ~QuerySession();
  QuerySession(const QuerySession&) = delete;
  QuerySession& operator=(const QuerySession&) = delete;

  // As RunQuery(db, mode, input, strict).
  [[nodiscard]] QueryOutcome Run(int mode, std::string_view input, bool strict);

  // The same query's answer in parts. The parts point into the session and
  // into input: valid until the session's next query, as long as input is.
  [[nodiscard]] QueryAnswer Ask(int mode, std::string_view input, bool strict);

  // What the session keeps now, as counted against kMaxKeptBytes.
  [[nodiscard]] std::size_t KeptBytes() const;

 private:
  class Regions;
  const DataFile& db_;
  std::unique_ptr<Regions> regions_;
};

// The lines a mobile lookup's result starts with: the number as typed
// (trimmed), its place and its card type ("未知" for either when unknown),
// then an empty line. The regions of the place follow. The same as
// MobileNumberLine followed by MobilePlaceLines.
[[nodiscard]] std::string MobileHeader(std::string_view number, const format::PrefixText& text);
[[nodiscard]] std::string MobileNumberLine(std::string_view number);
[[nodiscard]] std::string MobilePlaceLines(const format::PrefixText& text);

// The notice given for a database whose structure contradicts itself.
[[nodiscard]] Notice DamagedDatabaseNotice();

}  // namespace guishudi
