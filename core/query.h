// One query against "address.dat": the four modes behind the query button.
#pragma once

#include <string>
#include <string_view>

#include "core/data_file.h"
#include "core/notice.h"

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

// The notice given for a database whose structure contradicts itself.
[[nodiscard]] Notice DamagedDatabaseNotice();

}  // namespace guishudi
