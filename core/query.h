// One query against "address.dat": the four modes behind the query button.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "core/address_format.h"
#include "core/common_notices.h"
#include "core/data_file.h"
#include "core/notice.h"

namespace guishudi {

enum class QueryMode : int { kMobile = 0, kPlaceName = 1, kPostcode = 2, kAreaCode = 3 };

// The mode of the window's radio group item `index`: 1 to 3 name their
// modes, and any other value, none checked included, is the mobile lookup.
[[nodiscard]] QueryMode QueryModeOfIndex(int index);

// The longest input the window's field holds; longer input is cut to it.
inline constexpr std::size_t kMaxInputSize = 99;

// What the window's input field would hold of GBK text: its longest start
// of whole characters within kMaxInputSize bytes.
[[nodiscard]] std::string_view CutToInputField(std::string_view gbk);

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

// Runs one query. input is the GBK text as typed (cut by CutToInputField);
// strict is the strict place-name match flag.
//
// Nothing when db is not usable; a notice for input that cannot be
// searched, a damaged database or a read the system refused; otherwise the
// result text.
[[nodiscard]] QueryOutcome RunQuery(const DataFile& db, QueryMode mode, std::string_view input,
                                    bool strict);

// Many queries on one database that stays open, and locked, for all of
// them, as a batch run holds it: the region section is read once, at the
// first query that needs it, and the region lines of every place, postcode
// and area code already asked are kept (up to max_kept_bytes of them). The
// prefix texts are still read for each query. Every outcome is byte for
// byte the one RunQuery gives on the same file; a read the system refused
// is tried again at the next query, never kept.
// REQUIRES: db outlives the session and stays open while it is used.
class QuerySession {
 public:
  static constexpr std::size_t kDefaultMaxKeptBytes = std::size_t{32} << 20;

  explicit QuerySession(const DataFile& db, std::size_t max_kept_bytes = kDefaultMaxKeptBytes);
  ~QuerySession();
  QuerySession(const QuerySession&) = delete;
  QuerySession& operator=(const QuerySession&) = delete;

  // As RunQuery(db, mode, input, strict). The outcome is the caller's own:
  // later queries, kept or not, never change it.
  [[nodiscard]] QueryOutcome Run(QueryMode mode, std::string_view input, bool strict);

 private:
  class Regions;
  const DataFile& db_;
  std::unique_ptr<Regions> regions_;
};

// The lines a mobile lookup's result starts with: the number as typed
// (trimmed), its place and its card type ("未知" for either when unknown),
// then an empty line. The regions of the place follow.
[[nodiscard]] std::string MobileHeader(std::string_view number, const format::PrefixText& text);

}  // namespace guishudi
